#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class StoreTransaction;

// The history records a report reads, by time range through the store's record API, so a
// period costs what its own records cost and never a whole history collection.
class ReportHistory
{
public:
    explicit ReportHistory(StoreTransaction& transaction);

    // Records with start <= created_at <= end, oldest first.
    QList<QJsonObject> salesIn(qint64 start, qint64 end);
    QList<QJsonObject> expensesIn(qint64 start, qint64 end);
    // The newest sales of the range, newest first.
    QList<QJsonObject> newestSalesIn(qint64 start, qint64 end, int limit);
    // The earliest created_at of a sale or an expense in the range.
    std::optional<qint64> earliestIn(qint64 start, qint64 end);
    // The lines of these sales in the order of the sale items collection.
    QList<QJsonObject> linesOf(const QList<QJsonObject>& sales);
    // Quantities of the REFUNDED returns of these sales, by sale id and product id.
    QHash<QString, double> refundedOf(const QList<QJsonObject>& sales);
    QJsonArray products();
    QJsonArray customers();

    static QString lineKey(const QString& saleId, const QString& productId);

private:
    QList<QJsonObject> bodiesIn(const QString& key, qint64 start, qint64 end);

    StoreTransaction& m_transaction;
};
