/*
 * Puts the screens' cash requests through checks and hands them to the ledger or the store. Reads
 * go straight to the ledger, converting hundredths to currency values and reversing append order
 * where newest first is wanted. Manual movements are checked here before the ledger books them.
 * Debt collections are stored only as receipts; the ledger watches that collection and books the
 * cash itself.
 */
#include "features/cash/services/CashRepository.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "features/cash/services/CashLedger.h"
#include "services/BoundaryLimits.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

namespace {
AppError invalidAmount()
{
    return AppError(QStringLiteral("cash.invalid"));
}
} // namespace

CashRepository::CashRepository(CashLedger& ledger, LocalStore& store)
    : m_ledger(ledger)
    , m_store(store)
{
}

QJsonArray CashRepository::getMovements()
{
    // The ledger returns append order; walking it from the end gives newest first, and an empty
    // ledger leaves the loop unentered.
    const QJsonArray ledger = m_ledger.readWebCash();
    QJsonArray newestFirst;
    // The iterator is decremented before it is read, so the first element read is the last one and
    // the loop stops after reading the first.
    for (auto it = ledger.constEnd(); it != ledger.constBegin();)
        newestFirst.append(*--it);
    return newestFirst;
}

QJsonArray CashRepository::getRecentMovements(int limit)
{
    return m_ledger.newestMovements(limit);
}

double CashRepository::getBalance()
{
    return fromMinor(m_ledger.balanceMinor());
}

double CashRepository::getBalanceAsOf(qint64 time)
{
    return fromMinor(m_ledger.balanceMinorAsOf(time));
}

bool CashRepository::hasOpening()
{
    return m_ledger.hasOpening();
}

double CashRepository::recordDebtCollection(const QString& customerId, double amount)
{
    return m_store.transaction([&](StoreTransaction& transaction) {
        // A receipt for nobody would move the drawer with no debt to show for it.
        if (customerId.isEmpty() || !transaction.find(WebKeys::customers, customerId))
            throw AppError(QStringLiteral("cash.customerUnknown"));
        return storeDebtReceipt(customerId, amount);
    });
}

double CashRepository::recordSettledDebtCollection(const QString& customerId, double amount)
{
    // No customer lookup, so a settlement still goes through for a customer removed since its
    // invoices were found.
    return storeDebtReceipt(customerId, amount);
}

double CashRepository::storeDebtReceipt(const QString& customerId, double amount)
{
    if (!NumberBoundary::isAmount(amount) || amount <= 0)
        throw invalidAmount();
    qint64 minor = 0;
    try {
        // A conversion that throws, not only a non-positive or non-amount value, is reported as
        // cash.invalid.
        minor = toMinor(amount);
    } catch (const std::exception&) {
        throw invalidAmount();
    }
    QJsonObject receipt;
    receipt.insert(QStringLiteral("id"), generateUUID());
    receipt.insert(QStringLiteral("customer_id"), customerId);
    receipt.insert(QStringLiteral("amount"), amount);
    receipt.insert(QStringLiteral("created_at"), Clock::nowMs());
    m_store.transaction(
        [&](StoreTransaction& transaction) { transaction.insertFront(WebKeys::debtReceipts, receipt); });
    // Returns the amount as converted to hundredths and back rather than the raw double.
    return fromMinor(minor);
}

void CashRepository::adjust(const QString& kind, double amount, const QString& reason)
{
    const bool known = kind == QLatin1String("opening") || kind == QLatin1String("add")
        || kind == QLatin1String("withdraw") || kind == QLatin1String("correct");
    if (!known || !NumberBoundary::isAmount(amount))
        throw invalidAmount();
    // Only "correct" takes a negative amount, because it names a target balance rather than a
    // movement.
    if (amount < 0 && kind != QLatin1String("correct"))
        throw invalidAmount();
    // Zero is refused for "add" and "withdraw" but allowed for "opening" and for "correct" (a
    // drawer set to zero).
    if (amount == 0 && (kind == QLatin1String("add") || kind == QLatin1String("withdraw")))
        throw invalidAmount();
    const QString trimmed = reason.trimmed();
    TextBoundary::require(trimmed, BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept);
    m_ledger.adjustWebCash(kind, amount, trimmed);
}

QJsonObject CashRepository::purgeMovementsPeriod(qint64 start, qint64 end)
{
    return { { QStringLiteral("movements"), m_ledger.archiveWebMovements(start, end) } };
}
