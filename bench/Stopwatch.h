/*
 * Measures elapsed wall time on the monotonic steady clock since construction or the last restart,
 * in fractional milliseconds.
 */
#pragma once

#include <chrono>

class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart() { m_start = std::chrono::steady_clock::now(); }
    double elapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};
