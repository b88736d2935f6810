/*
 * Opens a second SQLite connection to the database and installs a BEFORE INSERT trigger on kv that
 * aborts matching inserts with "blocked". The destructor drops that trigger only when creating it
 * succeeded, then closes the connection.
 */
#include "support/KvWriteBlocker.h"

#include <sqlite3.h>

KvWriteBlocker::KvWriteBlocker(const QString& databasePath, const QString& key, const QString& fragment)
{
    // If opening fails, m_active stays false and isActive() reports that nothing is blocked.
    if (sqlite3_open(databasePath.toUtf8().constData(), &m_db) != SQLITE_OK)
        return;
    // Bound into the trigger as literals: the statement cannot take parameters.
    const auto literal = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
    QString when = QStringLiteral("NEW.key = ") + literal(key);
    // instr gives the 1-based position of the fragment, or 0 when it is absent, so "> 0" means the
    // value contains it.
    if (!fragment.isEmpty())
        when += QStringLiteral(" AND instr(NEW.value, ") + literal(fragment) + QStringLiteral(") > 0");
    const QString sql = QStringLiteral(
        "CREATE TRIGGER block_write BEFORE INSERT ON kv WHEN %1 BEGIN SELECT RAISE(ABORT, 'blocked'); END")
                            .arg(when);
    m_active = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

KvWriteBlocker::~KvWriteBlocker()
{
    if (m_active)
        sqlite3_exec(m_db, "DROP TRIGGER IF EXISTS block_write", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}
