#include "features/cash/services/CashLedger.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "store/SplitStorage.h"
#include "store/WebKeys.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>

namespace {

const QString kSale = QStringLiteral("sale");
const QString kExpense = QStringLiteral("expense");
const QString kDebt = QStringLiteral("debt");

QJsonArray parseArray(const std::optional<QString>& text, const char* what)
{
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw CodeError(QStringLiteral("cash.invalid"), QString::fromUtf8(what) + QStringLiteral(" is not a JSON array"));
    return document.array();
}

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
    if (sourceId.isString())
        out.insert(QStringLiteral("source_id"), sourceId);
    out.insert(QStringLiteral("amount_minor"), amountMinor);
    out.insert(QStringLiteral("reason"), reason);
    out.insert(QStringLiteral("created_at"), createdAt);
    return out;
}

QString derivedId(const QString& kind, const QString& sourceId, qint64 oldValue, qint64 newValue)
{
    return QStringLiteral("%1:%2:%3:%4").arg(kind, sourceId).arg(oldValue).arg(newValue);
}

// Record id as text: ids are texts, but an older record may carry a number.
QString recordId(const QJsonObject& record)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    if (id.isString())
        return id.toString();
    if (id.isDouble())
        return jsonText(id);
    return {};
}

} // namespace

CashLedger::CashLedger(SplitStorage& storage)
    : m_storage(storage)
{
}

bool CashLedger::isCashSourceKey(const QString& key)
{
    return key == WebKeys::sales || key == WebKeys::expenses || key == WebKeys::debtReceipts;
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

QJsonArray CashLedger::readLedgerRaw()
{
    return parseArray(m_storage.getItem(WebKeys::cashLedger), "cash ledger");
}

void CashLedger::writeLedger(const QJsonArray& ledger)
{
    m_storage.setItem(WebKeys::cashLedger, jsonText(ledger));
}

void CashLedger::replayJournal()
{
    const std::optional<QString> text = m_storage.getItem(WebKeys::cashJournal);
    if (!text)
        return;
    const QJsonObject journal = QJsonDocument::fromJson(text->toUtf8()).object();
    const QJsonValue key = journal.value(QStringLiteral("key"));
    const QJsonValue value = journal.value(QStringLiteral("value"));
    if (key.isString() && value.isString())
        m_storage.setItem(key.toString(), value.toString());

    QJsonArray ledger = readLedgerRaw();
    QSet<QString> ids;
    ids.reserve(ledger.size());
    for (const QJsonValue& existing : std::as_const(ledger))
        ids.insert(existing.toObject().value(QStringLiteral("id")).toString());
    for (const QJsonValue& entry : journal.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject move = entry.toObject();
        const QString id = move.value(QStringLiteral("id")).toString();
        if (move.value(QStringLiteral("amount_minor")).toInteger() == 0 || ids.contains(id))
            continue;
        ids.insert(id);
        ledger.append(move);
    }
    writeLedger(ledger);
    m_storage.removeItem(WebKeys::cashJournal);
}

void CashLedger::journaledWrite(const QString& key, const QString& value, const QJsonArray& entries)
{
    QJsonObject journal;
    if (!key.isEmpty()) {
        journal.insert(QStringLiteral("key"), key);
        journal.insert(QStringLiteral("value"), value);
    }
    journal.insert(QStringLiteral("entries"), entries);
    m_storage.setItem(WebKeys::cashJournal, jsonText(journal));
    replayJournal();
}

QJsonArray CashLedger::buildLegacyLedger()
{
    QJsonArray ledger;
    for (const QString& key : {WebKeys::sales, WebKeys::expenses, WebKeys::debtReceipts}) {
        const QString kind = kindForKey(key);
        const QJsonArray records = parseArray(m_storage.getItem(key), "cash source");
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            const qint64 cash = cashValue(kind, record);
            if (cash == 0)
                continue;
            const QString id = recordId(record);
            ledger.append(movement(derivedId(kind, id, 0, cash), kind, id, cash, QStringLiteral("legacy"),
                record.value(QStringLiteral("created_at")).toInteger()));
        }
    }
    writeLedger(ledger);
    return ledger;
}

QJsonArray CashLedger::ensureLedger()
{
    replayJournal();
    if (m_storage.getItem(WebKeys::cashLedger))
        return readLedgerRaw();
    return buildLegacyLedger();
}

QJsonArray CashLedger::readWebCash()
{
    std::lock_guard lock(m_queue);
    return ensureLedger();
}

bool CashLedger::saveCashSource(const QString& key, const QJsonArray& records)
{
    if (!isCashSourceKey(key))
        return false;
    std::lock_guard lock(m_queue);
    ensureLedger();
    const QString kind = kindForKey(key);
    const QJsonArray oldRecords = parseArray(m_storage.getItem(key), "cash source");

    // A later record with the same id replaces an earlier one.
    QStringList order;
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
    QJsonArray entries;
    for (const QString& id : std::as_const(order)) {
        const qint64 before = oldValues.value(id, 0);
        const qint64 after = newValues.value(id, 0);
        if (after == before)
            continue;
        const QString reason = !oldValues.contains(id) ? QStringLiteral("insert")
            : !newValues.contains(id)                  ? QStringLiteral("delete")
                                                       : QStringLiteral("update");
        entries.append(movement(derivedId(kind, id, before, after), kind, id, after - before, reason, now));
    }
    journaledWrite(key, jsonText(records), entries);
    return true;
}

void CashLedger::adjustWebCash(const QString& kind, double amount, const QString& reason)
{
    std::lock_guard lock(m_queue);
    const QJsonArray ledger = ensureLedger();
    const bool opening = kind == QLatin1String("opening");
    if (opening) {
        for (const QJsonValue& value : ledger) {
            if (value.toObject().value(QStringLiteral("id")).toString() == QLatin1String("opening"))
                return;
        }
    }
    const qint64 minor = toMinor(amount);
    qint64 change = minor;
    if (kind == QLatin1String("correct"))
        change = minor - cashBalance(ledger);
    else if (kind == QLatin1String("withdraw"))
        change = -minor;
    if (change == 0)
        return;
    const QString id = opening ? QStringLiteral("opening") : QStringLiteral("manual:") + generateUUID();
    journaledWrite({}, {}, QJsonArray{movement(id, kind, QJsonValue::Undefined, change, reason, Clock::nowMs())});
}

int CashLedger::archiveWebMovements(qint64 start, qint64 end)
{
    std::lock_guard lock(m_queue);
    const QJsonArray ledger = ensureLedger();
    QJsonArray kept;
    qint64 sum = 0;
    int removed = 0;
    for (const QJsonValue& value : ledger) {
        const QJsonObject move = value.toObject();
        const qint64 createdAt = move.value(QStringLiteral("created_at")).toInteger();
        const bool inRange = createdAt >= start && createdAt < end
            && move.value(QStringLiteral("id")).toString() != QLatin1String("opening");
        if (!inRange) {
            kept.append(move);
            continue;
        }
        sum += move.value(QStringLiteral("amount_minor")).toInteger();
        ++removed;
    }
    if (removed == 0)
        return 0;
    if (sum != 0)
        kept.append(movement(QStringLiteral("archive:%1").arg(start), QStringLiteral("correct"), QJsonValue::Undefined,
            sum, QStringLiteral("archive"), end - 1));
    writeLedger(kept);
    return removed;
}

void CashLedger::purgeWebCashEntries(const QString& kind, const QStringList& sourceIds)
{
    std::lock_guard lock(m_queue);
    const QJsonArray ledger = ensureLedger();
    const QSet<QString> ids(sourceIds.begin(), sourceIds.end());
    QJsonArray kept;
    for (const QJsonValue& value : ledger) {
        const QJsonObject move = value.toObject();
        const bool reversal = move.value(QStringLiteral("kind")).toString() == kind
            && move.value(QStringLiteral("reason")).toString() == QLatin1String("delete")
            && ids.contains(move.value(QStringLiteral("source_id")).toString());
        if (!reversal)
            kept.append(move);
    }
    writeLedger(kept);
}
