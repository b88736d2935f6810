/*
 * Names the storage keys under which each business collection, the sync log and the store's
 * journals are kept. Every key shares one prefix and ends in a version suffix, so renaming a
 * string leaves data stored under the old key unread. The collection keys use underscores, while
 * the journal and cash keys use hyphens; the strings are compared as written.
 */
#pragma once

#include <QString>

// Storage keys of the business collections and of the store's own journals.
namespace WebKeys {
// Business collections, each stored as records under its own key.
inline const QString debtPayments = QStringLiteral("@tillvane:debt_payments:v1");
inline const QString debtReceipts = QStringLiteral("@tillvane:debt_receipts:v1");
inline const QString expenseReminders = QStringLiteral("@tillvane:expense_reminders:v1");
inline const QString categories = QStringLiteral("@tillvane:categories:v1");
inline const QString products = QStringLiteral("@tillvane:products:v1");
inline const QString expenses = QStringLiteral("@tillvane:expenses:v1");
inline const QString customers = QStringLiteral("@tillvane:customers:v1");
inline const QString suppliers = QStringLiteral("@tillvane:suppliers:v1");
inline const QString purchases = QStringLiteral("@tillvane:purchases:v1");
inline const QString purchaseItems = QStringLiteral("@tillvane:purchase_items:v1");
inline const QString sales = QStringLiteral("@tillvane:sales:v1");
inline const QString saleItems = QStringLiteral("@tillvane:sale_items:v1");
inline const QString returns = QStringLiteral("@tillvane:returns:v1");
inline const QString inventoryLogs = QStringLiteral("@tillvane:inventory_logs:v1");
inline const QString saleSessions = QStringLiteral("@tillvane:sale_sessions:v1");
inline const QString saleSessionItems = QStringLiteral("@tillvane:sale_session_items:v1");
// The sync outbox, the receipts of operations applied from peers and the per-peer cursors, read
// and written by OperationsRepository.
inline const QString outboxOperations = QStringLiteral("@tillvane:outbox_operations:v1");
inline const QString inboxReceipts = QStringLiteral("@tillvane:inbox_receipts:v1");
inline const QString peerCursors = QStringLiteral("@tillvane:peer_cursors:v1");
inline const QString workSessions = QStringLiteral("@tillvane:work_sessions:v1");
inline const QString workPauses = QStringLiteral("@tillvane:work_pauses:v1");
inline const QString workDayStatus = QStringLiteral("@tillvane:work_day_status:v1");

// The store's own journals and the cash drawer's data, kept apart from the business collections
// above.
inline const QString storageBatchJournal = QStringLiteral("@tillvane:storage-batch:v1");
inline const QString fullRestoreJournal = QStringLiteral("@tillvane:full-restore-journal:v1");
inline const QString cashLedger = QStringLiteral("@tillvane:cash-ledger:v1");
inline const QString cashJournal = QStringLiteral("@tillvane:cash-journal:v1");
inline const QString digitalState = QStringLiteral("@tillvane:digital_state:v1");
} // namespace WebKeys
