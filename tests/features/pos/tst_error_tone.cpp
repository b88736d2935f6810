/*
 * Tests the generated error beep. errorToneSamples returns float samples of a decaying sine at a
 * given sample rate, and pcmWav packs float samples into a mono 16-bit PCM WAV byte array.
 * toneShape checks the length, estimates the pitch from zero crossings, and measures the decay by
 * peaks in one-period windows. wavHeaderAndClamping checks the header fields and how samples
 * outside ±1 are clamped.
 */
#include "features/pos/services/ErrorTone.h"

#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The largest magnitude among the samples [from, from + count).
float peak(const QList<float>& samples, qsizetype from, qsizetype count)
{
    // Starting at zero means an empty window gives 0; the bound on size cuts short any window that
    // runs past the end.
    float largest = 0;
    for (qsizetype i = from; i < from + count && i < samples.size(); ++i)
        largest = std::max(largest, std::abs(samples.at(i)));
    return largest;
}

} // namespace

class TestErrorTone : public QObject
{
    Q_OBJECT

private slots:
    void toneShape_data()
    {
        QTest::addColumn<int>("rate");
        QTest::newRow("44.1 kHz") << 44100;
        QTest::newRow("48 kHz") << 48000;
    }

    void toneShape()
    {
        QFETCH(int, rate);
        const QList<float> samples = errorToneSamples(rate);
        // The tone lasts 0.22 s: 9702 samples at 44.1 kHz and 10560 at 48 kHz.
        QCOMPARE(samples.size(), qsizetype(std::lround(0.22 * rate)));

        // Each period of a sine crosses zero twice.
        int crossings = 0;
        for (qsizetype i = 1; i < samples.size(); ++i) {
            if ((samples.at(i - 1) < 0) != (samples.at(i) < 0))
                ++crossings;
        }
        // A 240 Hz sine over 0.22 s has about 52.8 periods, which is about 105 crossings; the
        // estimate must fall within 5 Hz.
        const double frequency = crossings / 2.0 / 0.22;
        QVERIFY2(std::abs(frequency - 240) < 5, qPrintable(QString::number(frequency)));

        // The first crest comes a quarter period in, when the fall has taken about 4 %.
        const qsizetype period = rate / 240;
        const float start = peak(samples, 0, period);
        QVERIFY2(start > 0.30f && start <= 0.32f, qPrintable(QString::number(start)));
        const float end = peak(samples, samples.size() - period, period);
        // From about 0.31 down to about 0.0001, the level falls roughly three-thousandfold over
        // the tone.
        QVERIFY2(end > 0.00007f && end < 0.00015f, qPrintable(QString::number(end)));
        // Exponential, not linear: halfway the volume is the geometric mean of the ends (about 0.0057).
        const float middle = peak(samples, samples.size() / 2 - period / 2, period);
        QVERIFY2(middle > 0.0045f && middle < 0.007f, qPrintable(QString::number(middle)));
    }

    void wavHeaderAndClamping()
    {
        const QByteArray wav = pcmWav({ 0.0f, 1.0f, -1.0f, 2.5f, 0.5f }, 22050);
        // 44 header bytes plus 2 bytes for each of the 5 samples.
        QCOMPARE(wav.size(), 44 + 5 * 2);
        QVERIFY(wav.startsWith("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        const auto u16 = [&wav](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&wav](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        // The RIFF size leaves out the 8 bytes of the tag and the size field.
        QCOMPARE(u32(4), quint32(wav.size() - 8));
        QCOMPARE(u16(20), quint16(1)); // PCM
        QCOMPARE(u16(22), quint16(1)); // mono
        QCOMPARE(u32(24), quint32(22050));
        // Byte rate is 22050 samples × 1 channel × 2 bytes = 44100.
        QCOMPARE(u32(28), quint32(44100));
        QCOMPARE(u16(34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        // Data size is 5 samples × 2 bytes = 10.
        QCOMPARE(u32(40), quint32(10));
        const auto sample = [&wav](int index) { return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * index); };
        QCOMPARE(sample(0), qint16(0));
        QCOMPARE(sample(1), qint16(32767));
        // -1.0 maps to -32767, not -32768, so the scale is symmetric.
        QCOMPARE(sample(2), qint16(-32767));
        // 2.5 is clamped to full scale.
        QCOMPARE(sample(3), qint16(32767));
        // 0.5 × 32767 = 16383.5, which rounds to 16384.
        QCOMPARE(sample(4), qint16(16384));
    }
};

QTEST_GUILESS_MAIN(TestErrorTone)
#include "tst_error_tone.moc"
