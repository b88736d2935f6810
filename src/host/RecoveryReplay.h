#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

// Rebuilds the recovery snapshot from the base snapshot and the frames logged after it. Records
// of a collection kept as rows are known by their row id, so a frame carries only the records
// it changed or removed; photos travel once, by reference.
class RecoveryReplay
{
public:
    explicit RecoveryReplay(const QJsonObject& base);

    // The log's first frame: the row ids of the base's collections. False when it does not fit
    // the base (the log then belongs to another base and is ignored).
    bool applyHeader(const QJsonObject& header);
    void applyChange(const QJsonObject& change);

    // Each key with its text, as the store held it.
    QJsonObject snapshot() const;

private:
    struct Row
    {
        qint64 pos = 0;
        QJsonValue record;
    };
    struct KeyState
    {
        bool asRows = false;
        QString text;
        QHash<qint64, Row> rows;
    };
    void dropRow(qint64 rowId);
    QJsonValue expandedPhoto(const QString& key, QJsonValue record) const;

    QHash<QString, KeyState> m_keys;
    QHash<qint64, QString> m_rowKeys;
    QHash<QString, QString> m_photos;
    QStringList m_order;
};
