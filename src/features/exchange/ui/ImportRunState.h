#pragma once

#include <QtGlobal>

#include <atomic>

// Shared between the window and a reading, validation or commit running elsewhere: how far the
// work is, and whether the user asked it to stop.
struct ImportRunState
{
    std::atomic<qsizetype> done { 0 };
    std::atomic<qsizetype> total { 0 };
    std::atomic_bool stopRequested { false };

    // For ImportProgress: records the step and answers whether to go on.
    bool advance(qsizetype doneRows, qsizetype totalRows)
    {
        done = doneRows;
        total = totalRows;
        return !stopRequested;
    }
};
