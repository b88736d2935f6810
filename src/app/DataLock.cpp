#include "app/DataLock.h"

SerialExecutor& localDataLock()
{
    // A function-local static: created on first use and the same executor on every later call.
    static SerialExecutor lock(QStringLiteral("data-lock"));
    return lock;
}
