#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// The detail step of a return: the invoice's lines with what is left to return of each, and the
// quantity chosen per product. Rows of one product share one quantity, limited by the first
// line of that product, because that is the line createReturn checks and charges: a quantity
// per row would return the product twice.
class ReturnDraft
{
public:
    struct Row
    {
        QJsonObject line;
        QJsonObject product; // empty when the product was deleted
        QString productId;
    };

    struct Item
    {
        QString productId;
        double quantity = 0;
    };

    ReturnDraft() = default;
    // `lines` as stored, `returns` the invoice's earlier returns, `products` by id.
    ReturnDraft(const QJsonArray& lines, const QJsonArray& returns, const QHash<QString, QJsonObject>& products);

    const QList<Row>& rows() const { return m_rows; }
    // What can still be returned of the product on this invoice: its first line's quantity less
    // its earlier returns, never below 0, to the millionth.
    double remaining(const QString& productId) const;
    double quantity(const QString& productId) const;
    // Clamped to 0..remaining; answers the quantity kept.
    double setQuantity(const QString& productId, double quantity);
    void returnEverything();
    bool hasQuantity() const;
    // One entry per product with a quantity above 0, in row order.
    QList<Item> items() const;
    // What the chosen quantities refund, by createReturn's rule, each capped by what is left of
    // the invoice's net amount after the ones before it.
    double refundPreview(const QJsonValue& saleNet) const;
    QJsonObject firstLine(const QString& productId) const;

    // Quantities as the dialog writes them: up to six decimals, no trailing zeros, the
    // language's decimal mark.
    static QString quantityText(double quantity);

private:
    QList<Row> m_rows;
    QHash<QString, qint64> m_remaining; // millionths
    QHash<QString, qint64> m_quantity; // millionths
};
