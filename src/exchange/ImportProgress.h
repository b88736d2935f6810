#pragma once

#include <QtGlobal>

#include <functional>

// Told after each row with the rows done and the total; answering false stops the work there.
using ImportProgress = std::function<bool(qsizetype done, qsizetype total)>;
