#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// What validating a file found: the records ready to write and the rows left out. Rows are
// counted as in the file, the header row being 1.
struct ImportValidation
{
    struct ValidRow
    {
        int row = 0;
        QJsonObject record;
    };
    struct RowMessage
    {
        int row = 0;
        QString key; // a message key
        QJsonObject params;
    };

    QString dataset;
    QList<ValidRow> valid;
    QList<RowMessage> issues;
    QList<RowMessage> skipped;

    // {dataset, valid:[{row, record}], issues/skipped:[{row, key, params}]}
    QJsonObject toJson() const;
    // The same shape back; rows without a record object are refused with "import.invalidResult".
    static ImportValidation fromJson(const QJsonObject& json);
};
