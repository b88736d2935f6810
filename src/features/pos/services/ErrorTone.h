#pragma once

#include <QByteArray>
#include <QList>

// The low tone of a failed scan: a 240 Hz sine for 0.22 s whose volume falls exponentially from
// 0.32 to 0.0001, as samples between -1 and 1.
struct ErrorTone
{
    static constexpr double frequency = 240;
    static constexpr double durationSeconds = 0.22;
    static constexpr double startVolume = 0.32;
    static constexpr double endVolume = 0.0001;
};

QList<float> errorToneSamples(int sampleRate);

// 16-bit mono PCM in a WAV container, the samples clamped to -1..1.
QByteArray pcmWav(const QList<float>& samples, int sampleRate);
