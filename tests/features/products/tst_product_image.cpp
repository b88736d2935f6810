/*
 * Tests how product images are measured, sorted by size, compressed and turned into lasting data
 * URIs. Sizes come from the decoded length of the data URI payload, or from the file. A size of at
 * most 102400 bytes is kept as it is, up to 3145728 is compressed, and above that, negative or not
 * finite is refused. Test pictures are generated with a fixed seed and encoded in memory, then fed
 * to prepareProductImage as data URIs or as files. Local references (paths, file URLs, "blob:"
 * prefixes) are read back into data URIs; anything else is returned unchanged, and unreadable
 * references fail with a code.
 */
#include "features/products/services/ProductImage.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QUrl>
#include <QtTest>

#include <limits>

namespace {

// A data URI whose payload length gives exactly `bytes` by the floor(3 x length / 4) rule.
QString dataUriOfSize(qint64 bytes)
{
    // The payload length is rounded up so that floor(3 × length / 4) equals `bytes`. For 102400
    // bytes, the length is 409602 / 3 = 136534, and 3 × 136534 / 4 = 102400.5 floors back to
    // 102400.
    const qsizetype length = (4 * bytes + 2) / 3;
    return QStringLiteral("data:image/png;base64,") + QString(length, u'A');
}

// Encodes the image in memory through a QBuffer over a byte array, so the bytes can be measured
// and wrapped without touching disk.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A photo-like picture: smooth colour fields with a coarse grain, so the PNG lands between the
// target and the 3 MiB ceiling and the JPEG ladder has real work to do.
QImage grainyPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the picture, and so its encoded size, the same on every run, which the
    // size bounds checked later rely on.
    QRandomGenerator random(42);
    QList<int> grain((width + 1) / 2);
    for (int y = 0; y < height; ++y) {
        // New grain values are drawn every second row, and each value covers two columns, so the
        // noise comes in 2 × 2 blocks of 0 to 5.
        if (y % 2 == 0) {
            for (int& value : grain)
                value = random.bounded(6);
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int g = grain.at(x / 2);
            // Each channel is a smooth ramp across the picture plus the grain, masked to 0 to 255.
            line[x] = qRgb((x * 255 / width + g) & 0xff, (y * 255 / height + g) & 0xff, ((x + y) / 16 + g) & 0xff);
        }
    }
    return image;
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir + u'/' + name;
    QFile file(path);
    // Returns an empty path when opening fails or fewer bytes are written, and callers check for
    // that before using the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray payloadOf(const QString& dataUri)
{
    // Everything after the first comma is base64 decoded, giving the raw image bytes to compare or
    // load.
    return QByteArray::fromBase64(dataUri.mid(dataUri.indexOf(u',') + 1).toLatin1());
}

} // namespace

class TestProductImage : public QObject
{
    Q_OBJECT

private slots:
    // The limits are inclusive: exactly the target is Ok and exactly the ceiling still compresses.
    // One byte more moves up a class.
    void sizeClasses_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<int>("expected");
        const int ok = int(ImageSizeClass::Ok);
        const int compress = int(ImageSizeClass::Compress);
        const int tooLarge = int(ImageSizeClass::TooLarge);
        QTest::newRow("empty") << 0.0 << ok;
        QTest::newRow("at target") << 102400.0 << ok;
        QTest::newRow("just above target") << 102401.0 << compress;
        QTest::newRow("at ceiling") << 3145728.0 << compress;
        QTest::newRow("above ceiling") << 3145729.0 << tooLarge;
        // Negative, NaN and infinite sizes are all refused as TooLarge rather than treated as
        // small.
        QTest::newRow("negative") << -1.0 << tooLarge;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << tooLarge;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << tooLarge;
    }

    void sizeClasses()
    {
        QFETCH(double, bytes);
        QFETCH(int, expected);
        QCOMPARE(int(classifyImageSize(bytes)), expected);
    }

    void dataUriSizeCountsThePayloadAfterTheFirstComma()
    {
        // Five payload characters give floor(3 × 5 / 4) = 3 bytes. The same rule counts "a,b,c"
        // after the first comma even without base64.
        QCOMPARE(imageSize(QStringLiteral("data:image/png;base64,AAAAA")), 3);
        QCOMPARE(imageSize(QStringLiteral("data:text/plain,a,b,c")), 3);
        QCOMPARE(imageSize(dataUriOfSize(102400)), 102400);
        // A data URI with no comma, or a path to a missing file, has no size.
        QVERIFY(!imageSize(QStringLiteral("data:image/png;base64")).has_value());
        QVERIFY(!imageSize(QStringLiteral("/no/such/picture.png")).has_value());
    }

    void imageAtTargetIsKeptAsIs()
    {
        // Not decodable on purpose: an image within the target must not even be opened.
        const QString uri = dataUriOfSize(102400);
        // The payload is all 'A', which decodes to zero bytes that are not a picture, so success
        // shows the image was never decoded.
        const PreparedImage prepared = prepareProductImage(uri);
        QVERIFY(prepared.ok());
        QCOMPARE(prepared.uri, uri);
    }

    void imageAboveThreeMebibytesIsRefused()
    {
        // One byte above the 3145728 ceiling is refused, and no URI is returned.
        const PreparedImage prepared = prepareProductImage(dataUriOfSize(3145729));
        QCOMPARE(int(prepared.failure), int(PreparedImage::Failure::TooLarge));
        QVERIFY(prepared.uri.isEmpty());
    }

    void largePictureIsCompressedToTheTarget()
    {
        // The PNG size is checked first, so the test really exercises compression: above the
        // target, yet under the ceiling.
        const QByteArray png = encoded(grainyPicture(3000, 2000), "png");
        QVERIFY2(png.size() > TARGET_PRODUCT_IMAGE_BYTES && png.size() <= MAX_PRODUCT_IMAGE_BYTES,
            qPrintable(QString::number(png.size())));

        const PreparedImage prepared = prepareProductImage(imageDataUri(png, QStringLiteral("image/png")));
        QVERIFY(prepared.ok());
        // The result is always JPEG, whatever the source format was.
        QVERIFY(prepared.uri.startsWith(QLatin1String("data:image/jpeg;base64,")));
        QVERIFY2(*imageSize(prepared.uri) <= TARGET_PRODUCT_IMAGE_BYTES,
            qPrintable(QString::number(*imageSize(prepared.uri))));
        // The compressed size must also classify as Ok, so a second pass would keep it as it is.
        QCOMPARE(int(classifyImageSize(double(*imageSize(prepared.uri)))), int(ImageSizeClass::Ok));

        QImage result;
        QVERIFY(result.loadFromData(payloadOf(prepared.uri), "JPEG"));
        // The width is at most 1024 after resizing, and the height follows 2000 / 3000 of the
        // width, rounded.
        QVERIFY(result.width() <= 1024);
        // The aspect ratio survives the resize.
        QCOMPARE(result.height(), qRound(result.width() * 2000.0 / 3000.0));
    }

    void pickedFileIsCompressedToo()
    {
        TestDataDir dir;
        // A smaller picture that is still above the target, read from a file path instead of a
        // data URI.
        const QByteArray png = encoded(grainyPicture(1600, 1200), "png");
        QVERIFY2(png.size() > TARGET_PRODUCT_IMAGE_BYTES, qPrintable(QString::number(png.size())));
        const QString path = writeFile(dir.path(), QStringLiteral("photo.png"), png);
        QVERIFY(!path.isEmpty());
        const PreparedImage prepared = prepareProductImage(path);
        QVERIFY(prepared.ok());
        QVERIFY(prepared.uri.startsWith(QLatin1String("data:image/jpeg;base64,")));
        QVERIFY(*imageSize(prepared.uri) <= TARGET_PRODUCT_IMAGE_BYTES);
    }

    void unreadableImages_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::newRow("missing file") << QStringLiteral("/no/such/dir/photo.png");
        QTest::newRow("data uri without payload") << QStringLiteral("data:image/png;base64");
        // Large enough to need compression, but not an image.
        QTest::newRow("not an image") << imageDataUri(QByteArray(200000, 'x'), QStringLiteral("image/png"));
    }

    void unreadableImages()
    {
        QFETCH(QString, uri);
        const PreparedImage prepared = prepareProductImage(uri);
        QCOMPARE(int(prepared.failure), int(PreparedImage::Failure::Unreadable));
    }

    // Four reference forms are tried for PNG: plain path, file URL, "blob:" before a path and
    // "blob:" before a file URL. Two JPEG rows follow, one of them saved under a .png name.
    void temporaryReferencesBecomeDataUris_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("mimeType");
        for (const QString& form : { QStringLiteral("path"), QStringLiteral("file url"), QStringLiteral("blob path"),
                 QStringLiteral("blob file url") })
            QTest::addRow("png %s", qPrintable(form)) << QStringLiteral("png") << form << QStringLiteral("image/png");
        QTest::addRow("jpeg path") << QStringLiteral("jpeg") << QStringLiteral("path") << QStringLiteral("image/jpeg");
        // The type comes from the content, not from the name.
        QTest::addRow("jpeg named .png") << QStringLiteral("jpeg-as-png") << QStringLiteral("path")
                                         << QStringLiteral("image/jpeg");
    }

    void temporaryReferencesBecomeDataUris()
    {
        QFETCH(QString, format);
        QFETCH(QString, form);
        QFETCH(QString, mimeType);
        TestDataDir dir;
        const bool jpeg = format.startsWith(QLatin1String("jpeg"));
        const QByteArray bytes = encoded(grainyPicture(40, 30), jpeg ? "jpeg" : "png");
        // Only the plain "jpeg" row gets a .jpg name; the "jpeg-as-png" row writes JPEG bytes to
        // p.png.
        const QString path = writeFile(dir.path(),
            jpeg && format == QLatin1String("jpeg") ? QStringLiteral("p.jpg") : QStringLiteral("p.png"), bytes);
        QVERIFY(!path.isEmpty());
        const QString fileUrl = QUrl::fromLocalFile(path).toString();
        QString reference = path;
        if (form == QLatin1String("file url"))
            reference = fileUrl;
        else if (form == QLatin1String("blob path"))
            reference = QStringLiteral("blob:") + path;
        else if (form == QLatin1String("blob file url"))
            reference = QStringLiteral("blob:") + fileUrl;

        QVERIFY(isLocalImageReference(reference));
        const QString uri = persistentWebImage(reference);
        // The MIME type comes from the file content: JPEG bytes in p.png still give image/jpeg.
        QCOMPARE(uri.left(uri.indexOf(u',') + 1), QStringLiteral("data:%1;base64,").arg(mimeType));
        // The payload equals the file bytes, so small local images are wrapped without being
        // re-encoded.
        QCOMPARE(payloadOf(uri), bytes);
    }

    // A data URI, an empty string and a relative name are not local references, and each is
    // returned exactly as given.
    void persistentTextsAreReturnedUnchanged_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::newRow("data uri") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative name") << QStringLiteral("photo.png");
    }

    void persistentTextsAreReturnedUnchanged()
    {
        QFETCH(QString, uri);
        QVERIFY(!isLocalImageReference(uri));
        QCOMPARE(persistentWebImage(uri), uri);
    }

    void unreadableReferenceFails()
    {
        TestDataDir dir;
        const QString notAnImage = writeFile(dir.path(), QStringLiteral("notes.png"), QByteArray("just some text"));
        QVERIFY(!notAnImage.isEmpty());
        // A missing file, a missing file behind "blob:", a directory and a text file named .png
        // must all fail with the same code, "image_read_failed".
        for (const QString& reference : { dir.path() + QStringLiteral("/missing.png"),
                 QStringLiteral("blob:") + dir.path() + QStringLiteral("/missing.png"), dir.path(), notAnImage }) {
            QCOMPARE(
                failureCode(failureOf([&] { persistentWebImage(reference); })), QStringLiteral("image_read_failed"));
        }
    }
};

QTEST_GUILESS_MAIN(TestProductImage)
#include "tst_product_image.moc"
