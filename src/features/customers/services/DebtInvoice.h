#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

class StoreTransaction;

// What a debt invoice owes, in hundredths: its net amount, what was paid on it, and each line's
// share of the net amount (tax and discounts included) with what was paid on that line.
class DebtInvoice
{
public:
    struct Line
    {
        QString itemId;
        qint64 dueMinor = 0;
        qint64 paidMinor = 0;
        double paidAmount = 0; // the payments' amounts as stored
        qint64 owedMinor() const { return std::max<qint64>(0, dueMinor - paidMinor); }
    };

    DebtInvoice(StoreTransaction& transaction, const QJsonObject& sale);

    // A stored amount in hundredths: numbers kept as text by older records or imports are read,
    // anything unreadable is 0, and the result stays a safe integer.
    static qint64 storedMinor(const QJsonValue& value);

    // What was paid on the invoice: its stored total, or the sum of its payments before one was stored.
    static qint64 paidMinor(StoreTransaction& transaction, const QJsonObject& sale);

    qint64 netMinor() const { return m_netMinor; }
    qint64 paidMinor() const { return m_paidMinor; }
    qint64 remainingMinor() const { return std::max<qint64>(0, m_netMinor - m_paidMinor); }
    const QList<Line>& lines() const { return m_lines; }
    const QList<QJsonObject>& items() const { return m_items; }

    // How `amountMinor` (at most what remains) is shared over the lines, or over the one line
    // `itemId` names; an invoice without lines takes it whole under an empty item id.
    QList<std::pair<QString, qint64>> allocate(qint64 amountMinor, const std::optional<QString>& itemId) const;

private:
    qint64 m_netMinor = 0;
    qint64 m_paidMinor = 0;
    QList<Line> m_lines;
    QList<QJsonObject> m_items;
};
