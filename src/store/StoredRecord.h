#pragma once

#include <QJsonObject>
#include <QtGlobal>

// One record of a collection as stored: its row (the handle for update and remove), its place
// in the collection's order and its body.
struct StoredRecord
{
    qint64 rowId = 0;
    qint64 pos = 0;
    QJsonObject body;
};
