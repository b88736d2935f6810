#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class LocalStore;

// The stock movement log and the stock alert lists. Holds no lock of its own: every caller
// runs under the data lock.
class InventoryRepository
{
public:
    static constexpr int defaultLogLimit = 50;

    explicit InventoryRepository(LocalStore& store);

    // That product's movements, newest created_at first; empty when the log cannot be read.
    QJsonArray getProductLogs(const QString& productId);
    // The newest movements, at most `limit`.
    QJsonArray getAllLogs(int limit = defaultLogLimit);
    // Input: product_id, change_type, quantity_change, reference_id and note (the last two
    // copied as given, absent when not given). Moves the product's stock when it exists, then
    // puts the movement first in the log. Answers the movement as stored.
    QJsonObject createLog(const QJsonObject& input);
    // Products not archived (is_active false) and low on stock, lowest stock first.
    QJsonArray getLowStockProducts();
    // Products not archived and out of stock, by name in the default collation.
    QJsonArray getOutOfStockProducts();

private:
    LocalStore& m_store;
};
