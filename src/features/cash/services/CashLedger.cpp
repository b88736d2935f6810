/*
 * Keeps a ledger of cash movements next to the sales, expenses and debt receipts it follows. Each
 * movement has a signed amount in minor units, and the cash balance is the sum of amount_minor.
 * Every public entry point runs in a store transaction and calls ensureLedger first, which builds
 * the ledger from existing source records while it is missing. sourceReplacing and
 * sourceRecordChanging book only the change in cash, under an id derived from the transition.
 * append skips repeated ids during journal replay and renumbers them otherwise; adjustments,
 * archiving and purging edit the ledger directly.
 */
#include "features/cash/services/CashLedger.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

// Movement kinds for the three source keys; manual movements use the kind passed to adjustWebCash.
const QString kSale = QStringLiteral("sale");
const QString kExpense = QStringLiteral("expense");
const QString kDebt = QStringLiteral("debt");

// A missing field counts as 0 cash. Any other non-number, including null or text, throws CodeError
// cash.invalid.
qint64 minorOf(const QJsonObject& record, const QString& field)
{
    const QJsonValue value = record.value(field);
    if (value.isUndefined())
        return 0;
    if (!value.isDouble())
        throw CodeError(QStringLiteral("cash.invalid"), field + QStringLiteral(" is not a number"));
    return toMinor(value.toDouble());
}

QJsonObject movement(const QString& id, const QString& kind, const QJsonValue& sourceId, qint64 amountMinor,
    const QString& reason, qint64 createdAt)
{
    QJsonObject out;
    out.insert(QStringLiteral("id"), id);
    out.insert(QStringLiteral("kind"), kind);
    // source_id is written only for a text id. Manual and archive movements, which pass Undefined,
    // have none and are later found by kind.
    if (sourceId.isString())
        out.insert(QStringLiteral("source_id"), sourceId);
    out.insert(QStringLiteral("amount_minor"), amountMinor);
    out.insert(QStringLiteral("reason"), reason);
    out.insert(QStringLiteral("created_at"), createdAt);
    return out;
}

QString derivedId(const QString& kind, const QString& sourceId, qint64 oldValue, qint64 newValue)
{
    // The id names the transition, for example "sale:s1:0:500" for sale s1 going from 0 to 500
    // minor units. The same transition always gives the same id, which is what append uses to spot
    // a repeat.
    return QStringLiteral("%1:%2:%3:%4").arg(kind, sourceId).arg(oldValue).arg(newValue);
}

// Record id as text: ids are texts, but an older record may carry a number.
QString recordId(const QJsonObject& record)
{
    // A number id is turned into text with jsonText; any other type gives an empty text.
    const QJsonValue id = record.value(QStringLiteral("id"));
    if (id.isString())
        return id.toString();
    if (id.isDouble())
        return jsonText(id);
    return {};
}

} // namespace

CashLedger::CashLedger(LocalStore& store)
    : m_store(store)
{
}

bool CashLedger::isCashSourceKey(const QString& key)
{
    // Only these three keys feed the ledger; isCashSource makes the same check through an
    // instance.
    return key == WebKeys::sales || key == WebKeys::expenses || key == WebKeys::debtReceipts;
}

bool CashLedger::isCashSource(const QString& key) const
{
    return isCashSourceKey(key);
}

QString CashLedger::kindForKey(const QString& key)
{
    if (key == WebKeys::sales)
        return kSale;
    if (key == WebKeys::expenses)
        return kExpense;
    if (key == WebKeys::debtReceipts)
        return kDebt;
    return {};
}

// Sales count only when payment_method is CASH, at net_amount. Expenses count, as a negative
// amount, when paid in CASH or when payment_method is absent. Debt receipts always count, and any
// other kind gives 0. For example, a card sale gives 0, and an expense of 20 with no method gives
// minus toMinor(20).
qint64 CashLedger::cashValue(const QString& kind, const QJsonObject& record)
{
    if (kind == kSale) {
        if (record.value(QStringLiteral("payment_method")).toString() != QLatin1String("CASH"))
            return 0;
        return minorOf(record, QStringLiteral("net_amount"));
    }
    if (kind == kExpense) {
        const QJsonValue method = record.value(QStringLiteral("payment_method"));
        if (!method.isUndefined() && method.toString() != QLatin1String("CASH"))
            return 0;
        return -minorOf(record, QStringLiteral("amount"));
    }
    if (kind == kDebt)
        return minorOf(record, QStringLiteral("amount"));
    return 0;
}

qint64 CashLedger::cashBalance(const QJsonArray& movements)
{
    qint64 sum = 0;
    for (const QJsonValue& value : movements)
        sum += value.toObject().value(QStringLiteral("amount_minor")).toInteger();
    return sum;
}

void CashLedger::ensureLedger(StoreTransaction& transaction)
{
    // The build below runs only while the ledger key does not exist.
    if (transaction.exists(WebKeys::cashLedger))
        return;
    QJsonArray ledger;
    for (const QString& key : { WebKeys::sales, WebKeys::expenses, WebKeys::debtReceipts }) {
        const QString kind = kindForKey(key);
        for (const QJsonValue& value : transaction.load(key)) {
            const QJsonObject record = value.toObject();
            const qint64 cash = cashValue(kind, record);
            // Records with no cash effect, such as card sales, get no movement.
            if (cash == 0)
                continue;
            const QString id = recordId(record);
            // Each seed movement books its record going from 0 to its cash value, with reason
            // legacy and the record's own created_at.
            ledger.append(movement(derivedId(kind, id, 0, cash), kind, id, cash, QStringLiteral("legacy"),
                record.value(QStringLiteral("created_at")).toInteger()));
        }
    }
    transaction.save(WebKeys::cashLedger, ledger);
}

void CashLedger::append(StoreTransaction& transaction, QJsonObject move)
{
    // A zero movement is never booked.
    if (move.value(QStringLiteral("amount_minor")).toInteger() == 0)
        return;
    const QString id = move.value(QStringLiteral("id")).toString();
    const QSet<QString> booked = bookedIds(transaction, move);
    // For example, if "sale:s1:0:500" and "sale:s1:0:500:2" are already booked, a live repeat is
    // stored as "sale:s1:0:500:3".
    if (booked.contains(id)) {
        // Replaying a journal books each of its movements once; a live change that repeats an
        // earlier transition (a sale recorded, deleted and recorded again) is a new movement.
        if (transaction.replaysJournal())
            return;
        int revision = 2;
        while (booked.contains(id + u':' + QString::number(revision)))
            ++revision;
        move.insert(QStringLiteral("id"), QString(id + u':' + QString::number(revision)));
    }
    transaction.insertBack(WebKeys::cashLedger, move);
}

QSet<QString> CashLedger::bookedIds(StoreTransaction& transaction, const QJsonObject& move)
{
    // Movements are found through their source, or their kind when they have none.
    const QJsonValue source = move.value(QStringLiteral("source_id"));
    // Only movements of the same source, or of the same kind for movements without a source, are
    // checked, so ids are unique within that group.
    const QList<StoredRecord> related = source.isString()
        ? transaction.where(WebKeys::cashLedger, QStringLiteral("source_id"), source.toString())
        : transaction.where(WebKeys::cashLedger, QStringLiteral("kind"), move.value(QStringLiteral("kind")).toString());
    QSet<QString> ids;
    for (const StoredRecord& record : related)
        ids.insert(record.body.value(QStringLiteral("id")).toString());
    return ids;
}

void CashLedger::replayMovement(StoreTransaction& transaction, const QJsonObject& move)
{
    // Replays go through append, whose journal check keeps a replayed movement from being booked
    // twice.
    append(transaction, move);
}

QJsonArray CashLedger::readWebCash()
{
    return m_store.transaction([this](StoreTransaction& transaction) {
        ensureLedger(transaction);
        return transaction.load(WebKeys::cashLedger);
    });
}

QJsonArray CashLedger::newestMovements(int limit)
{
    const QList<StoredRecord> newest = m_store.transaction([&](StoreTransaction& transaction) {
        ensureLedger(transaction);
        // A negative limit is passed as 0.
        return transaction.tail(WebKeys::cashLedger, std::max(0, limit));
    });
    QJsonArray out;
    for (const StoredRecord& move : newest)
        out.append(move.body);
    return out;
}

qint64 CashLedger::balanceMinor()
{
    return m_store.transaction([this](StoreTransaction& transaction) {
        ensureLedger(transaction);
        return transaction.sum(WebKeys::cashLedger);
    });
}

qint64 CashLedger::balanceMinorAsOf(qint64 time)
{
    return m_store.transaction([this, time](StoreTransaction& transaction) {
        ensureLedger(transaction);
        // The same sum, limited by time through the store's sum, with the time given as a double.
        return transaction.sum(WebKeys::cashLedger, double(time));
    });
}

bool CashLedger::hasOpening()
{
    return m_store.transaction([this](StoreTransaction& transaction) {
        ensureLedger(transaction);
        for (const StoredRecord& move :
            transaction.where(WebKeys::cashLedger, QStringLiteral("kind"), QStringLiteral("opening"))) {
            // The kind is checked again on each body before answering true.
            if (move.body.value(QStringLiteral("kind")).toString() == QLatin1String("opening"))
                return true;
        }
        return false;
    });
}

void CashLedger::sourceReplacing(
    StoreTransaction& transaction, const QString& key, const QJsonArray& oldRecords, const QJsonArray& records)
{
    ensureLedger(transaction);
    const QString kind = kindForKey(key);

    // A later record with the same id replaces an earlier one.
    QStringList order;
    // order lists each id once, old ids first and then new ones, in first-seen order, so movements
    // are booked in a stable order. The hashes keep the last cash value of each id on each side.
    QHash<QString, qint64> oldValues;
    QHash<QString, qint64> newValues;
    for (const QJsonValue& value : oldRecords) {
        const QJsonObject record = value.toObject();
        const QString id = recordId(record);
        if (!oldValues.contains(id))
            order.append(id);
        oldValues.insert(id, cashValue(kind, record));
    }
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString id = recordId(record);
        if (!oldValues.contains(id) && !newValues.contains(id))
            order.append(id);
        newValues.insert(id, cashValue(kind, record));
    }

    const qint64 now = Clock::nowMs();
    for (const QString& id : std::as_const(order)) {
        // An id present on one side only counts as 0 on the other. For example, a cash sale a
        // worth 500 that becomes a card sale gives before 500, after 0, reason update, amount -500
        // and id "sale:a:500:0". If a vanishes instead, the reason is delete.
        const qint64 before = oldValues.value(id, 0);
        const qint64 after = newValues.value(id, 0);
        // Unchanged cash books nothing, including records with no cash on either side.
        if (after == before)
            continue;
        const QString reason = !oldValues.contains(id) ? QStringLiteral("insert")
            : !newValues.contains(id)                  ? QStringLiteral("delete")
                                                       : QStringLiteral("update");
        append(transaction, movement(derivedId(kind, id, before, after), kind, id, after - before, reason, now));
    }
}

void CashLedger::sourceRecordChanging(
    StoreTransaction& transaction, const QString& key, const QJsonObject* before, const QJsonObject* after)
{
    const QString kind = kindForKey(key);
    // Both values first: an unusable amount fails the write before anything is booked.
    const qint64 oldValue = before ? cashValue(kind, *before) : 0;
    const qint64 newValue = after ? cashValue(kind, *after) : 0;
    ensureLedger(transaction);
    // With both pointers null, both values are 0, so the method returns here before reading either
    // record.
    if (oldValue == newValue)
        return;
    // The id comes from the new record when there is one, otherwise from the old one.
    const QString id = recordId(after ? *after : *before);
    const QString reason = !before ? QStringLiteral("insert")
        : !after                   ? QStringLiteral("delete")
                                   : QStringLiteral("update");
    append(transaction,
        movement(derivedId(kind, id, oldValue, newValue), kind, id, newValue - oldValue, reason, Clock::nowMs()));
}

void CashLedger::adjustWebCash(const QString& kind, double amount, const QString& reason)
{
    m_store.transaction([&](StoreTransaction& transaction) {
        ensureLedger(transaction);
        const bool opening = kind == QLatin1String("opening");
        // Only one opening is booked: a later one is ignored, whatever its amount.
        if (opening && !transaction.where(WebKeys::cashLedger, QStringLiteral("kind"), kind).isEmpty())
            return;
        const qint64 minor = toMinor(amount);
        qint64 change = minor;
        // correct sets the balance to the amount: with a balance of 1000 minor units and a target
        // of 1200, the change is 200. withdraw books the amount as negative, and any other kind,
        // opening included, adds it.
        if (kind == QLatin1String("correct"))
            change = minor - transaction.sum(WebKeys::cashLedger);
        else if (kind == QLatin1String("withdraw"))
            change = -minor;
        // A change of 0, such as correcting to the current balance, books nothing.
        if (change == 0)
            return;
        // The opening has the fixed id opening; every other manual movement gets a fresh UUID.
        const QString id = opening ? QStringLiteral("opening") : QStringLiteral("manual:") + generateUUID();
        append(transaction, movement(id, kind, QJsonValue::Undefined, change, reason, Clock::nowMs()));
    });
}

int CashLedger::archiveWebMovements(qint64 start, qint64 end)
{
    return m_store.transaction([&](StoreTransaction& transaction) {
        ensureLedger(transaction);
        qint64 sum = 0;
        int removed = 0;
        // The opening movement is kept; every other movement in the range is removed and its
        // amount added up.
        for (const StoredRecord& move : transaction.range(WebKeys::cashLedger, double(start), double(end))) {
            if (move.body.value(QStringLiteral("id")).toString() == QLatin1String("opening"))
                continue;
            sum += move.body.value(QStringLiteral("amount_minor")).toInteger();
            transaction.remove(WebKeys::cashLedger, move);
            ++removed;
        }
        // One correct movement carries the removed total, so the balance is unchanged. It is dated
        // end - 1, named after start, and inserted with insertBack directly, bypassing append's id
        // checks. Nothing is added when the removed amounts net to 0.
        if (removed > 0 && sum != 0)
            transaction.insertBack(WebKeys::cashLedger,
                movement(QStringLiteral("archive:%1").arg(start), QStringLiteral("correct"), QJsonValue::Undefined, sum,
                    QStringLiteral("archive"), end - 1));
        // Answers how many movements were removed; the kept opening is not counted.
        return removed;
    });
}

void CashLedger::purgeWebCashEntries(const QString& kind, const QStringList& sourceIds)
{
    // Runs the overload below in a transaction of its own.
    m_store.transaction([&](StoreTransaction& transaction) { purgeWebCashEntries(transaction, kind, sourceIds); });
}

void CashLedger::purgeWebCashEntries(StoreTransaction& transaction, const QString& kind, const QStringList& sourceIds)
{
    ensureLedger(transaction);
    for (const QString& sourceId : sourceIds) {
        for (const StoredRecord& move : transaction.where(WebKeys::cashLedger, QStringLiteral("source_id"), sourceId)) {
            // Only delete movements of the given kind are removed; inserts and updates of the same
            // source stay in the ledger.
            if (move.body.value(QStringLiteral("kind")).toString() == kind
                && move.body.value(QStringLiteral("reason")).toString() == QLatin1String("delete"))
                transaction.remove(WebKeys::cashLedger, move);
        }
    }
}
