#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

class SqliteDatabase;

// Streams a new recovery base, key by key, from one read transaction: the covered keys with
// their exact texts (photos expanded), as one JSON object. Writes go on meanwhile.
class RecoveryBaseWriter
{
public:
    struct Result
    {
        QByteArray sha256Hex;
        qint64 size = 0;
        // Per key kept as rows: row id, position, row id, position... in the base's order.
        QJsonObject rows;
        QSet<QString> photos;
    };

    explicit RecoveryBaseWriter(SqliteDatabase& reader);
    // Writes the base to `path` and flushes it to the disk ("recovery_write_failed").
    Result write(const QString& path);

private:
    SqliteDatabase& m_reader;
};
