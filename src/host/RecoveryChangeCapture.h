#pragma once

#include "store/StoreWriteCapture.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <functional>

class SqliteDatabase;

// Turns the store's committed writes into one change of the recovery log: covered keys with
// their new text (true for a key kept as rows, null once removed), and the records written
// ("put": row id, key, position, body) or removed ("del": row id). Runs on the writing thread
// right after the commit, reading only the rows that changed.
class RecoveryChangeCapture : public StoreWriteCapture
{
public:
    RecoveryChangeCapture(SqliteDatabase& database, std::function<void(const QJsonObject&)> changed);

    void keyWritten(const QString& key) override;
    void recordWritten(qint64 rowId) override;
    void writesCommitted() override;
    void writesRolledBack() override;

private:
    QJsonValue keyState(const QString& key);

    SqliteDatabase& m_database;
    std::function<void(const QJsonObject&)> m_changed;
    QSet<QString> m_keys;
    QSet<qint64> m_rows;
    bool m_building = false;
};
