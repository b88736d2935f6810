#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <functional>

// The one source of "now" for business rules, so tests can fix the time.
class Clock
{
public:
    static qint64 nowMs();
    static QDateTime now();

    // Tests: answer this source from now on; an empty function goes back to the system clock.
    static void setSource(std::function<qint64()> source);
    static void setFixed(qint64 epochMs);
    static void reset();
};
