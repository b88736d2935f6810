/*
 * Converts a validation result to JSON and back, so a checked file can be passed on and committed
 * later. Valid rows carry their record; issues and skipped rows share one row, key and params
 * shape, written and read by the same pair of helpers. Reading is lenient about missing fields,
 * with one exception for valid rows.
 */
#include "exchange/ImportValidation.h"

#include "app/CodeError.h"

#include <QJsonArray>

namespace {

// Issues and skipped rows both go through here, so both lists always have the same shape in JSON.
QJsonArray rowMessagesJson(const QList<ImportValidation::RowMessage>& messages)
{
    QJsonArray list;
    for (const ImportValidation::RowMessage& message : messages)
        list.append(QJsonObject { { QStringLiteral("row"), message.row }, { QStringLiteral("key"), message.key },
            { QStringLiteral("params"), message.params } });
    return list;
}

QList<ImportValidation::RowMessage> rowMessagesFrom(const QJsonValue& value)
{
    QList<ImportValidation::RowMessage> messages;
    for (const QJsonValue& each : value.toArray()) {
        const QJsonObject object = each.toObject();
        // Missing or mistyped fields read as row 0, an empty key and empty params rather than
        // failing.
        messages.append({ object.value(QStringLiteral("row")).toInt(), object.value(QStringLiteral("key")).toString(),
            object.value(QStringLiteral("params")).toObject() });
    }
    return messages;
}

} // namespace

QJsonObject ImportValidation::toJson() const
{
    QJsonArray rows;
    for (const ValidRow& each : valid)
        rows.append(QJsonObject { { QStringLiteral("row"), each.row }, { QStringLiteral("record"), each.record } });
    return { { QStringLiteral("dataset"), dataset }, { QStringLiteral("valid"), rows },
        { QStringLiteral("issues"), rowMessagesJson(issues) },
        { QStringLiteral("skipped"), rowMessagesJson(skipped) } };
}

ImportValidation ImportValidation::fromJson(const QJsonObject& json)
{
    ImportValidation result;
    result.dataset = json.value(QStringLiteral("dataset")).toString();
    for (const QJsonValue& each : json.value(QStringLiteral("valid")).toArray()) {
        const QJsonObject object = each.toObject();
        const QJsonValue record = object.value(QStringLiteral("record"));
        // This is the only refusal while reading; a missing row number still reads as 0, and a
        // missing "valid" array reads as no rows.
        if (!record.isObject())
            throw CodeError(QStringLiteral("import.invalidResult"));
        result.valid.append({ object.value(QStringLiteral("row")).toInt(), record.toObject() });
    }
    // Absent or non-array issues and skipped read as empty lists.
    result.issues = rowMessagesFrom(json.value(QStringLiteral("issues")));
    result.skipped = rowMessagesFrom(json.value(QStringLiteral("skipped")));
    return result;
}
