#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Tells a keyboard scanner from a person at the keyboard: a scanner types a whole code at
// machine speed and ends it with Enter, a person leaves more than `maxGapMs` between keys.
// Times are the presses' own, in milliseconds from any origin.
class ScannerBurstDetector
{
public:
    static constexpr qint64 defaultMaxGapMs = 50;
    // Shorter runs are left to the person: the till's own searches are often a few letters.
    static constexpr int defaultMinLength = 6;

    explicit ScannerBurstDetector(qint64 maxGapMs = defaultMaxGapMs, int minLength = defaultMinLength);

    // A printable key. Answers whether it starts a new run (too long after the one before).
    bool typed(const QString& text, qint64 atMs);
    // Enter: the code when the run it ends came at machine speed, else nothing. The run ends.
    std::optional<QString> enter(qint64 atMs);
    // Any other key ends the run.
    void reset();

    const QString& run() const { return m_run; }

private:
    qint64 m_maxGapMs;
    int m_minLength;
    QString m_run;
    qint64 m_lastAt = 0;
};
