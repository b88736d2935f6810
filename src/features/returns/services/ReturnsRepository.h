#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class LocalStore;

// Returned sale lines, as stored. Holds no lock of its own: every caller runs under the data lock,
// and a repository already inside a store transaction may call it (its writes join that one).
class ReturnsRepository
{
public:
    explicit ReturnsRepository(LocalStore& store);

    // Newest created_at first; empty when the collection cannot be read.
    QJsonArray getAllReturns();
    // That invoice's returns in stored order; empty when the collection cannot be read.
    QJsonArray getReturnsBySale(const QString& saleId);

    // Takes back {sale_id, product_id, quantity, return_type, reason} of a sale line: the return,
    // the stock put back and the invoice's refund are stored together or not at all. Answers the
    // new return's id. Peers are not told: they keep the sale's first amounts and stock.
    QString createReturn(const QJsonObject& input);
    // Removes the record only; stock, invoice and balances stay. An unknown id does nothing.
    void deleteReturn(const QString& id);

private:
    LocalStore& m_store;
};
