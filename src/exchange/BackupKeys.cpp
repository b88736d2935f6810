/*
 * Fixed lists that shape full backups: the phone-edition table names, the storage keys a backup
 * reads and restores in the listed order, and each table's storage key. Every list is a
 * function-local static built on first call and returned by reference, so all callers share one
 * instance.
 */
#include "exchange/BackupKeys.h"

#include "store/WebKeys.h"

#include <QHash>

namespace BackupKeys {

// Nineteen tables; every one of them has an entry in keyForTable.
const QStringList& tables()
{
    static const QStringList names { QStringLiteral("categories"), QStringLiteral("suppliers"),
        QStringLiteral("customers"), QStringLiteral("products"), QStringLiteral("inventory_logs"),
        QStringLiteral("sales"), QStringLiteral("sale_items"), QStringLiteral("purchases"),
        QStringLiteral("purchase_items"), QStringLiteral("expenses"), QStringLiteral("returns"),
        QStringLiteral("sale_sessions"), QStringLiteral("sale_session_items"), QStringLiteral("expense_reminders"),
        QStringLiteral("debt_payments"), QStringLiteral("cash_movements"), QStringLiteral("work_sessions"),
        QStringLiteral("work_pauses"), QStringLiteral("work_day_status") };
    return names;
}

// createFullBackup reads only these keys and restoreFullBackup writes only these keys, in this
// order; a storage key missing here is neither saved nor written back on restore.
const QStringList& keys()
{
    // The sync state (outbox, inbox, peer cursors) never travels in a backup.
    static const QStringList names { WebKeys::digitalState, QStringLiteral("@tillvane:digital_providers:v1"),
        QStringLiteral("@tillvane:digital_wallets:v1"), QStringLiteral("@tillvane:digital_sales:v1"),
        WebKeys::debtPayments, WebKeys::debtReceipts, WebKeys::expenseReminders, WebKeys::categories, WebKeys::products,
        WebKeys::expenses, WebKeys::customers, WebKeys::suppliers, WebKeys::purchases, WebKeys::purchaseItems,
        WebKeys::sales, WebKeys::saleItems, WebKeys::returns, WebKeys::inventoryLogs, WebKeys::saleSessions,
        WebKeys::saleSessionItems, WebKeys::workSessions, WebKeys::workPauses, WebKeys::workDayStatus,
        WebKeys::cashLedger, QStringLiteral("@tillvane:held_bills:v1"), QStringLiteral("@tillvane:preferences:v1"),
        QStringLiteral("@tillvane:store-profile:v1"), QStringLiteral("@tillvane:accounting-period:v1"),
        QStringLiteral("@tillvane:pos_shortcuts:v1"), QStringLiteral("@tillvane:app-review:v1"),
        QStringLiteral("@tillvane:work-settings:v1"), QStringLiteral("tillvane_partners"),
        QStringLiteral("tillvane_partner_transactions") };
    return names;
}

QString keyForTable(const QString& table)
{
    // The table "cash_movements" converts to the cash ledger key; all other entries pair a table
    // with the key of the same subject.
    static const QHash<QString, QString> map { { QStringLiteral("categories"), WebKeys::categories },
        { QStringLiteral("suppliers"), WebKeys::suppliers }, { QStringLiteral("customers"), WebKeys::customers },
        { QStringLiteral("products"), WebKeys::products }, { QStringLiteral("inventory_logs"), WebKeys::inventoryLogs },
        { QStringLiteral("sales"), WebKeys::sales }, { QStringLiteral("sale_items"), WebKeys::saleItems },
        { QStringLiteral("purchases"), WebKeys::purchases },
        { QStringLiteral("purchase_items"), WebKeys::purchaseItems }, { QStringLiteral("expenses"), WebKeys::expenses },
        { QStringLiteral("returns"), WebKeys::returns }, { QStringLiteral("sale_sessions"), WebKeys::saleSessions },
        { QStringLiteral("sale_session_items"), WebKeys::saleSessionItems },
        { QStringLiteral("expense_reminders"), WebKeys::expenseReminders },
        { QStringLiteral("debt_payments"), WebKeys::debtPayments },
        { QStringLiteral("work_sessions"), WebKeys::workSessions },
        { QStringLiteral("work_pauses"), WebKeys::workPauses },
        { QStringLiteral("work_day_status"), WebKeys::workDayStatus },
        { QStringLiteral("cash_movements"), WebKeys::cashLedger } };
    // QHash::value answers an empty text for an unknown table.
    return map.value(table);
}

} // namespace BackupKeys
