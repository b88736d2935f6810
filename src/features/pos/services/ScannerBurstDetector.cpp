/*
 * Gathers typed text into a run and, on Enter, hands the run back as a code only when it is long
 * enough and Enter came within the gap.
 */
#include "features/pos/services/ScannerBurstDetector.h"

ScannerBurstDetector::ScannerBurstDetector(qint64 maxGapMs, int minLength)
    : m_maxGapMs(maxGapMs)
    , m_minLength(minLength)
{
}

bool ScannerBurstDetector::typed(const QString& text, qint64 atMs)
{
    // A gap above maxGapMs, or a time earlier than the last key, starts a new run. With 50 ms,
    // keys at 0, 30 and 100 make two runs, and the second starts at 100.
    const bool starts = m_run.isEmpty() || atMs - m_lastAt > m_maxGapMs || atMs < m_lastAt;
    if (starts)
        m_run.clear();
    m_run += text;
    m_lastAt = atMs;
    return starts;
}

std::optional<QString> ScannerBurstDetector::enter(qint64 atMs)
{
    const QString code = m_run;
    // Example with defaults: six keys ending at 200 and Enter at 240 give the code; Enter at 260
    // gives nothing, and either way the run is cleared.
    const bool burst = code.size() >= m_minLength && atMs >= m_lastAt && atMs - m_lastAt <= m_maxGapMs;
    reset();
    return burst ? std::optional<QString>(code) : std::nullopt;
}

void ScannerBurstDetector::reset()
{
    m_run.clear();
}
