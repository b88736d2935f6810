#pragma once

#include <QJsonObject>
#include <QString>

namespace BenchRuns {

// The same cash sales timed without, then with, the recovery copy attached; the log's growth
// per sale once the copy has caught up.
QJsonObject recoveryCopySales(const QString& dataDirectory, int sales);

} // namespace BenchRuns
