#pragma once

#include <QJsonObject>
#include <QString>

// How writing a validated file ended: "done", "failed" at a row, or "stopped" by the user. The
// count is the rows written, which stay written whatever the ending.
struct ImportCommitResult
{
    QString status;
    int count = 0;
    // The failure's message key (or code) when failed.
    QString failure;
    // The file row that failed.
    int failedRow = 0;

    QJsonObject toJson() const;
};
