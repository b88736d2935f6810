/*
 * Tests barcode reading from camera-like images and the scanning UI built on it. Images are drawn
 * with ZXing's writer and read back through BarcodeFrameDecoder. ScanPanel looks each code up
 * among products created through local services, behind a gate that a test can close. The panel
 * emits one signal per outcome: a product, not found, a failure, or a candidate list when a code
 * matches several products. ScanDialog only hands over the first code it reads and then closes.
 * The camera-dependent checks adapt to whether the machine has a video input.
 */
#include "app/Clock.h"
#include "app/Translator.h"
#include "features/demo/services/Ean13.h"
#include "features/pos/ui/ScanPanel.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/kit/BarcodeFrameDecoder.h"
#include "shell/kit/Button.h"
#include "shell/kit/Modal.h"
#include "shell/kit/ScanDialog.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QCameraDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <atomic>

// Lets the barcode format be a QTest data column.
Q_DECLARE_METATYPE(ZXing::BarcodeFormat)

namespace {

// A printed label as the camera would see it: black modules on white, scaled up, with a quiet zone.
QImage barcodeImage(ZXing::BarcodeFormat format, const QString& text, int width, int height)
{
    // The margin of 10 is the quiet zone. The matrix can differ from the requested size, so its
    // own width and height size the image.
    const ZXing::BitMatrix matrix
        = ZXing::MultiFormatWriter(format).setMargin(10).encode(text.toStdString(), width, height);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

// Ean13::complete turns the 12-digit bases into full codes. The yogurt code is given to two
// products below.
const QString kWaterCode = Ean13::complete(QStringLiteral("613000100100"));
const QString kYogurtCode = Ean13::complete(QStringLiteral("613000100200"));

// No id: createProduct assigns one and returns it. Cost is half the price.
QJsonObject product(const QString& name, const QString& barcode, double price)
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("barcode"), barcode },
        { QStringLiteral("cost_price"), price / 2 }, { QStringLiteral("selling_price"), price },
        { QStringLiteral("stock_quantity"), 10 } };
}

// The screen environment with a small catalogue and a panel on the shown frame, scanning through
// services whose gate a test can close.
struct PanelFixture
{
    PanelFixture()
    {
        // These services have no gate, so the catalogue is written before any test closes the
        // panel's gate.
        ServiceSet set = createLocalServices(env.business());
        water = set.products->createProduct(product(QStringLiteral("Eau minérale"), kWaterCode, 40));
        strawberry = set.products->createProduct(product(QStringLiteral("Yaourt fraise"), kYogurtCode, 30));
        peach = set.products->createProduct(product(QStringLiteral("Yaourt pêche"), kYogurtCode, 35));
        // The panel gets the gated services. Its lookups fail once open is false.
        panel = new ScanPanel(services, &env.frame());
        // Starts at full height, which the preview toggle test compares against.
        panel->setGeometry(0, 0, 600, ScanPanel::fullHeight);
    }
    // Deleted before the members go: services is destroyed before env, so the frame in env would
    // otherwise delete the panel after its services were gone.
    ~PanelFixture() { delete panel; }

    ScreenTestEnvironment env;
    // The gate flag. services is declared after env and open because its initializer reads both.
    std::atomic<bool> open { true };
    ProtectedServices services { createLocalServices(env.business()), [this] { return open.load(); } };
    ScanPanel* panel = nullptr;
    QString water;
    QString strawberry;
    QString peach;
};

// Product signals carry a QVariant holding the product's JSON object. An empty string comes back
// when there is no id.
QString idOf(const QVariant& product)
{
    return product.toJsonObject().value(QStringLiteral("id")).toString();
}

bool hasCamera()
{
    // True when Qt lists at least one video input.
    return !QMediaDevices::videoInputs().isEmpty();
}

} // namespace

class TestScanPanel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. It undoes the Arabic switch in textsFollowTheLanguage and any clock
    // change.
    void init()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        Clock::reset();
    }

    void decoderReadsPrintedCodes_data()
    {
        QTest::addColumn<ZXing::BarcodeFormat>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage::Format>("pixels");
        // The same codes in several symbologies, plus a greyscale frame, so decoding is checked
        // beyond RGB.
        QTest::newRow("EAN-13, colour frame")
            << ZXing::BarcodeFormat::EAN13 << kWaterCode << QSize(320, 120) << QImage::Format_RGB32;
        QTest::newRow("EAN-13, grey frame")
            << ZXing::BarcodeFormat::EAN13 << kYogurtCode << QSize(320, 120) << QImage::Format_Grayscale8;
        QTest::newRow("QR Code") << ZXing::BarcodeFormat::QRCode << QStringLiteral("TV-PROMO-2024") << QSize(240, 240)
                                 << QImage::Format_RGB32;
        QTest::newRow("Code 128") << ZXing::BarcodeFormat::Code128 << QStringLiteral("LAI-0042") << QSize(360, 100)
                                  << QImage::Format_RGB32;
        QTest::newRow("Data Matrix") << ZXing::BarcodeFormat::DataMatrix << QStringLiteral("LOT 7781")
                                     << QSize(160, 160) << QImage::Format_RGB32;
    }

    void decoderReadsPrintedCodes()
    {
        QFETCH(ZXing::BarcodeFormat, format);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QFETCH(QImage::Format, pixels);
        // Converted after drawing, so the decoder sees the pixel format under test.
        const QImage image = barcodeImage(format, text, size.width(), size.height()).convertToFormat(pixels);
        QCOMPARE(BarcodeFrameDecoder::decode(image), text);
    }

    void decoderFindsNothingInAPlainFrame()
    {
        QImage blank(320, 240, QImage::Format_RGB32);
        blank.fill(Qt::lightGray);
        // A frame with no code and a null image both give an empty string rather than a guess.
        QCOMPARE(BarcodeFrameDecoder::decode(blank), QString());
        QCOMPARE(BarcodeFrameDecoder::decode(QImage()), QString());
    }

    void frameWithAProductCodeAnnouncesTheProduct()
    {
        PanelFixture fixture;
        QSignalSpy scanned(fixture.panel, &ScanPanel::productScanned);

        // Decode and lookup finish later, hence QTRY. The status then shows the product's name.
        fixture.panel->handleFrame(barcodeImage(ZXing::BarcodeFormat::EAN13, kWaterCode, 320, 120));
        QTRY_COMPARE(scanned.count(), 1);
        QCOMPARE(idOf(scanned.at(0).at(0)), fixture.water);
        QCOMPARE(fixture.panel->statusText(), QStringLiteral("Eau minérale"));

        // The camera keeps seeing the same label: the repeat adds nothing.
        fixture.panel->handleCode(kWaterCode);
        QTRY_VERIFY(!fixture.panel->isHandling());
        QCOMPARE(scanned.count(), 1);
    }

    void unknownCodeIsReported()
    {
        PanelFixture fixture;
        QSignalSpy notFound(fixture.panel, &ScanPanel::productNotFound);
        QSignalSpy scanned(fixture.panel, &ScanPanel::productScanned);

        fixture.panel->handleFrame(
            barcodeImage(ZXing::BarcodeFormat::QRCode, QStringLiteral("TV-PROMO-2024"), 240, 240));
        QTRY_COMPARE(notFound.count(), 1);
        QCOMPARE(notFound.at(0).at(0).toString(), QStringLiteral("TV-PROMO-2024"));
        QCOMPARE(fixture.panel->statusText(), t(QStringLiteral("scan.notFound")));
        QCOMPARE(scanned.count(), 0);
    }

    void secondCodeIsIgnoredWhileOneIsHandled()
    {
        PanelFixture fixture;
        QSignalSpy scanned(fixture.panel, &ScanPanel::productScanned);
        QSignalSpy notFound(fixture.panel, &ScanPanel::productNotFound);

        fixture.panel->handleCode(kWaterCode);
        // Arrives while the first code is still being handled, so it is dropped rather than
        // queued: no not-found follows.
        fixture.panel->handleCode(QStringLiteral("0000000000000"));
        QTRY_COMPARE(scanned.count(), 1);
        QTRY_VERIFY(!fixture.panel->isHandling());
        QCOMPARE(notFound.count(), 0);

        // Once the first is done, the next code is read again.
        fixture.panel->handleCode(QStringLiteral("0000000000000"));
        QTRY_COMPARE(notFound.count(), 1);
    }

    void severalProductsOnOneCodeArePicked()
    {
        PanelFixture fixture;
        QSignalSpy scanned(fixture.panel, &ScanPanel::productScanned);

        // Two products share this code, so neither is emitted; the candidates are listed instead.
        fixture.panel->handleCode(kYogurtCode);
        QTRY_COMPARE(fixture.panel->candidates().size(), 2);
        QCOMPARE(fixture.panel->statusText(), t(QStringLiteral("scan.ambiguous")));
        QCOMPARE(scanned.count(), 0);

        // The choices open as a modal on the frame, found by object name.
        auto* list = fixture.env.frame().findChild<Modal*>(QStringLiteral("scanCandidates"));
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        const QList<Button*> choices = list->findChildren<Button*>(QStringLiteral("scanCandidate"));
        QCOMPARE(choices.size(), 2);
        Button* peach = nullptr;
        for (Button* choice : choices) {
            if (choice->title().startsWith(QStringLiteral("Yaourt pêche")))
                peach = choice;
        }
        QVERIFY(peach);
        // Each choice shows the price too; the peach yogurt costs 35.
        QVERIFY2(peach->title().contains(QStringLiteral("35")), qPrintable(peach->title()));

        // Picking emits at once, without waiting for a lookup.
        QTest::mouseClick(peach, Qt::LeftButton);
        QCOMPARE(scanned.count(), 1);
        QCOMPARE(idOf(scanned.at(0).at(0)), fixture.peach);
        QVERIFY(fixture.panel->candidates().isEmpty());
        // QTRY because the candidate modal is removed after the click rather than at once.
        QTRY_VERIFY(!fixture.env.frame().findChild<Modal*>(QStringLiteral("scanCandidates")));
    }

    void failedLookupIsReported()
    {
        PanelFixture fixture;
        QSignalSpy failed(fixture.panel, &ScanPanel::scanFailed);
        QSignalSpy scanned(fixture.panel, &ScanPanel::productScanned);
        // Closed before the call, so the lookup through the gated services fails.
        fixture.open = false;

        // Registered before the call so the expected warning is matched instead of printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Barcode read failed:")));
        fixture.panel->handleCode(kWaterCode);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(scanned.count(), 0);
        QVERIFY(!fixture.panel->isHandling());
    }

    void withoutCameraThePanelSaysSo()
    {
        // On a machine with a camera the no-camera message would not show.
        if (hasCamera())
            QSKIP("this machine has a camera");
        PanelFixture fixture;
        fixture.panel->show();
        // Without a camera the status asks for camera access and the switch-camera button stays
        // hidden.
        QTRY_COMPARE(fixture.panel->statusText(), t(QStringLiteral("camera.permission")));
        QVERIFY(!fixture.panel->findChild<Button*>(QStringLiteral("scanSwitchCamera"))->isVisible());
    }

    void previewHidesAndShrinksThePanel()
    {
        PanelFixture fixture;
        fixture.panel->show();
        auto* toggle = fixture.panel->findChild<Button*>(QStringLiteral("scanPreviewToggle"));
        QCOMPARE(toggle->title(), t(QStringLiteral("scan.hidePreview")));
        QCOMPARE(fixture.panel->height(), ScanPanel::fullHeight);

        // Hiding the preview shrinks the panel to its compact height and flips the toggle's label.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(fixture.panel->isPreviewHidden());
        QCOMPARE(fixture.panel->height(), ScanPanel::compactHeight);
        QCOMPARE(toggle->title(), t(QStringLiteral("scan.showPreview")));

        // Scanning goes on with the preview out of the way.
        QSignalSpy scanned(fixture.panel, &ScanPanel::productScanned);
        // Codes are still handled while the preview is hidden.
        fixture.panel->handleCode(kWaterCode);
        QTRY_COMPARE(scanned.count(), 1);

        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(fixture.panel->height(), ScanPanel::fullHeight);
    }

    void stopAsksToClose()
    {
        PanelFixture fixture;
        fixture.panel->show();
        QSignalSpy closing(fixture.panel, &ScanPanel::closeRequested);
        auto* stop = fixture.panel->findChild<Button*>(QStringLiteral("scanStop"));
        QCOMPARE(stop->title(), t(QStringLiteral("scan.stop")));
        // Emitted at once on the click, exactly one time.
        QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(closing.count(), 1);
    }

    void textsFollowTheLanguage()
    {
        PanelFixture fixture;
        fixture.panel->show();
        // Hidden first, so the toggle's label is the show-preview one.
        fixture.panel->setPreviewHidden(true);
        setTranslationLanguage(QStringLiteral("ar"));
        // Switching the language alone does not change the widgets. The LanguageChange event makes
        // the panel retranslate its texts.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(fixture.panel, &change);
        auto* toggle = fixture.panel->findChild<Button*>(QStringLiteral("scanPreviewToggle"));
        QCOMPARE(toggle->title(), Translator::translate(Language::Arabic, QStringLiteral("scan.showPreview")));
        QCOMPARE(fixture.panel->findChild<Button*>(QStringLiteral("scanStop"))->title(),
            Translator::translate(Language::Arabic, QStringLiteral("scan.stop")));
    }

    void dialogHandsOverTheFirstCode()
    {
        ScreenTestEnvironment env;
        ScanDialog dialog(&env.frame());
        QSignalSpy codes(&dialog, &ScanDialog::codeScanned);
        QSignalSpy finished(&dialog, &ScanDialog::finished);

        dialog.openScanner();
        QVERIFY(dialog.isVisible());
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels.append(label->text());
        QVERIFY2(labels.contains(t(QStringLiteral("scan.title"))), qPrintable(labels.join(u'|')));
        QCOMPARE(dialog.findChild<Button*>(QStringLiteral("scanClose"))->title(), t(QStringLiteral("message096")));
        QCOMPARE(dialog.findChild<Button*>(QStringLiteral("scanStop"))->title(), t(QStringLiteral("scan.stop")));
        // The permission message can only be checked where there is no camera.
        if (!hasCamera())
            QTRY_COMPARE(dialog.statusText(), t(QStringLiteral("camera.permission")));

        // The first decoded code is emitted, then the dialog closes and finishes once.
        dialog.handleFrame(barcodeImage(ZXing::BarcodeFormat::EAN13, kWaterCode, 320, 120));
        QTRY_COMPARE(codes.count(), 1);
        QCOMPARE(codes.at(0).at(0).toString(), kWaterCode);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(finished.count(), 1);

        // A late read of the same label after the dialog closed changes nothing.
        dialog.handleCode(kWaterCode);
        QCOMPARE(codes.count(), 1);
    }

    void dialogClosesWithoutACode()
    {
        ScreenTestEnvironment env;
        ScanDialog dialog(&env.frame());
        QSignalSpy codes(&dialog, &ScanDialog::codeScanned);
        QSignalSpy finished(&dialog, &ScanDialog::finished);
        dialog.openScanner();
        // Closing by the button finishes the dialog without emitting any code.
        QTest::mouseClick(dialog.findChild<Button*>(QStringLiteral("scanClose")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(codes.count(), 0);
    }
};

QTEST_MAIN(TestScanPanel)
#include "tst_scan_panel.moc"
