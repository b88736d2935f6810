#pragma once

#include <QString>

struct sqlite3;

// Makes the database refuse writes of one kv key, through a second connection, for as long as
// it lives: a trigger aborts every insert of `key` (only those whose value contains
// `fragment`, when one is given).
class KvWriteBlocker
{
public:
    KvWriteBlocker(const QString& databasePath, const QString& key, const QString& fragment = QString());
    ~KvWriteBlocker();
    KvWriteBlocker(const KvWriteBlocker&) = delete;
    KvWriteBlocker& operator=(const KvWriteBlocker&) = delete;

    bool isActive() const { return m_active; }

private:
    sqlite3* m_db = nullptr;
    bool m_active = false;
};
