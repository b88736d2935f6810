/*
 * Synthesises the failed-scan tone as float samples and wraps float samples in a minimal 16-bit
 * mono WAV. errorToneSamples produces values within ±startVolume, and pcmWav clamps anything
 * outside -1..1 before converting, so the two are used in that order.
 */
#include "features/pos/services/ErrorTone.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

QList<float> errorToneSamples(int sampleRate)
{
    // Rounded to whole samples: at 44100 Hz, 0.22 s gives lround(9702) = 9702 samples.
    const int count = int(std::lround(ErrorTone::durationSeconds * sampleRate));
    QList<float> samples;
    samples.reserve(count);
    // The ramp reaches the end volume on the last sample.
    const double decay = std::log(ErrorTone::endVolume / ErrorTone::startVolume) / std::max(1, count - 1);
    for (int i = 0; i < count; ++i) {
        const double volume = ErrorTone::startVolume * std::exp(decay * i);
        // The phase is worked from the sample index each time rather than accumulated, so rounding
        // does not drift over the tone.
        const double phase = 2 * std::numbers::pi * ErrorTone::frequency * i / sampleRate;
        samples.append(float(volume * std::sin(phase)));
    }
    return samples;
}

QByteArray pcmWav(const QList<float>& samples, int sampleRate)
{
    // Two bytes per 16-bit mono sample; the 44 reserved below are the RIFF, fmt and data headers
    // before the samples.
    const quint32 dataSize = quint32(samples.size()) * 2;
    QByteArray wav;
    wav.reserve(int(44 + dataSize));
    const auto put32 = [&wav](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 4);
    };
    const auto put16 = [&wav](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk
    // and 8 for the data header, plus the data.
    put32(36 + dataSize);
    wav.append("WAVEfmt ", 8);
    put32(16); // format chunk size
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(sampleRate));
    put32(quint32(sampleRate) * 2); // bytes per second
    put16(2); // bytes per frame
    put16(16); // bits per sample
    wav.append("data", 4);
    put32(dataSize);
    for (float sample : samples) {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        // The sample is scaled to ±32767, rounded half away from zero, and passed through qint16
        // so a negative value keeps its two's-complement bits: 0.5 gives 16384 and -1 gives
        // -32767.
        put16(quint16(qint16(std::lround(clamped * 32767))));
    }
    return wav;
}
