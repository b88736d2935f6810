#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QtGlobal>

// What returning part of a sale line refunds, in hundredths: the line's share of its net amount
// (line_net_amount × quantity / line quantity, halves up), or selling price × quantity for a line
// without one, never more than what is left of the invoice's net amount. One object follows one
// invoice through several returns, each capped at the net the ones before it leave, so the
// return dialog's preview and the recorded refunds agree.
class ReturnRefund
{
public:
    explicit ReturnRefund(const QJsonValue& saleNetAmount);

    // The refund of returning `quantity` of `line`; lowers what is left of the net by it.
    qint64 takeMinor(const QJsonObject& line, double quantity);
    qint64 totalMinor() const { return m_totalMinor; }
    qint64 netLeftMinor() const { return m_netLeftMinor; }

    // The line's share for `quantity`, before the cap.
    static qint64 lineShareMinor(const QJsonObject& line, double quantity);
    // value × part / whole in hundredths, halves toward +infinity; part and whole in millionths.
    static qint64 shareOf(qint64 valueMinor, qint64 partMillionths, qint64 wholeMillionths);
    // A quantity as whole millionths, the precision stock and sale lines are stored with.
    static qint64 millionths(double quantity);
    // A stored amount in hundredths; anything unreadable counts as 0.
    static qint64 storedMinor(const QJsonValue& value);

private:
    qint64 m_netLeftMinor = 0;
    qint64 m_totalMinor = 0;
};
