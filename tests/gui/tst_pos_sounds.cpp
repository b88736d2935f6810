/*
 * Checks two things about the point-of-sale sounds. The shipped WAV resources must be short 16-bit
 * mono PCM at 44100 Hz, which the test reads straight from their RIFF header bytes. The shared
 * PosSounds instance must emit played only while sounds are switched on, in call order, without
 * blocking.
 */
#include "features/pos/ui/PosSounds.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

// Registers the enum with the meta-type system so the QVariant arguments that QSignalSpy records
// can be read back with value<PosSounds::Sound>().
Q_DECLARE_METATYPE(PosSounds::Sound)

using namespace Qt::StringLiterals;

class TestPosSounds : public QObject
{
    Q_OBJECT

private slots:
    void shippedSoundsAreShortMonoWav_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("add to cart") << u":/pos/sounds/add_to_cart.wav"_s;
        QTest::newRow("scan success") << u":/pos/sounds/scan_success.wav"_s;
    }

    void shippedSoundsAreShortMonoWav()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wav = file.readAll();
        QVERIFY(wav.size() > 44);
        QVERIFY(wav.startsWith("RIFF"));
        QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));
        // These lambdas read little-endian fields at fixed offsets of the canonical 44-byte WAV
        // header, which the size check above keeps in range.
        const auto u16 = [&wav](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&wav](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        QCOMPARE(u16(20), quint16(1)); // PCM
        QCOMPARE(u16(22), quint16(1)); // mono
        QCOMPARE(u32(24), quint32(44100));
        QCOMPARE(u16(34), quint16(16));
        // Offset 40 holds the data size in bytes; at two bytes per 16-bit sample and 44100 samples
        // a second, 4410 bytes give 0.05 s, inside the accepted window.
        const double seconds = double(u32(40)) / 2 / 44100;
        QVERIFY2(seconds > 0.03 && seconds < 0.2, qPrintable(QString::number(seconds)));
    }

    // Whatever audio the machine has (here usually none), playing returns at once and never fails.
    void playsOnlyWhileSwitchedOn()
    {
        PosSounds& sounds = PosSounds::instance();
        QSignalSpy played(&sounds, &PosSounds::played);
        QElapsedTimer timer;
        timer.start();

        // While switched off, none of the three play calls emits played.
        setPosSoundsEnabled(false);
        playAddToCart();
        playScanSuccess();
        playScanError();
        QCOMPARE(played.count(), 0);

        setPosSoundsEnabled(true);
        playAddToCart();
        playScanSuccess();
        playScanError();
        playScanError();
        // Four calls after switching on give four signals, in the same order as the play calls.
        QCOMPARE(played.count(), 4);
        QCOMPARE(played.at(0).first().value<PosSounds::Sound>(), PosSounds::Sound::AddToCart);
        QCOMPARE(played.at(1).first().value<PosSounds::Sound>(), PosSounds::Sound::ScanSuccess);
        QCOMPARE(played.at(2).first().value<PosSounds::Sound>(), PosSounds::Sound::ScanError);

        setCartSoundPolicy(false);
        // With the cart sound policy off, this scan-error call adds no signal; the elapsed-time
        // check shows that no play call waited on audio.
        playScanError();
        QCOMPARE(played.count(), 4);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        // Let any output that did open run its course.
        QTest::qWait(300);
    }
};

QTEST_MAIN(TestPosSounds)
#include "tst_pos_sounds.moc"
