#pragma once

#include "app/SerialExecutor.h"

// The one process-wide queue under which every business operation runs.
SerialExecutor& localDataLock();

template <typename F> auto withLocalDataLock(F task)
{
    return localDataLock().run(std::move(task));
}
