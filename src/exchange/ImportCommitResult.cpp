/*
 * Adds the failure key and its row to the JSON only when a failure was recorded; "done" and
 * "stopped" results carry just status and count.
 */
#include "exchange/ImportCommitResult.h"

QJsonObject ImportCommitResult::toJson() const
{
    QJsonObject json { { QStringLiteral("status"), status }, { QStringLiteral("count"), count } };
    if (!failure.isEmpty()) {
        json.insert(QStringLiteral("failure"), failure);
        json.insert(QStringLiteral("row"), failedRow);
    }
    return json;
}
