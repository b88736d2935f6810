/*
 * Keeps one invoice's return state per product in integer millionths and turns it back into
 * doubles only where values leave the class. The constructor first totals earlier returns per
 * product, then walks the lines: every line becomes a row, but only a product's first line fixes
 * what remains of it. setQuantity, returnEverything, hasQuantity and items all read or write the
 * two millionths maps the constructor fills. refundPreview hands each product once, with its first
 * line, to ReturnRefund. setQuantity never adds a key, so quantities exist only for products found
 * in the lines.
 */
#include "features/returns/ui/ReturnDraft.h"

#include "app/DisplayLocale.h"
#include "app/Money.h"
#include "features/returns/services/ReturnRefund.h"

#include <QSet>

#include <cmath>

namespace {

const QString kDraftProductField = QStringLiteral("product_id");

// Sale quantities are stored to the millionth, and createReturn compares them so: 0.1 then
// 0.2 of a 0.3 line are both allowed.
qint64 toMillionths(double quantity)
{
    return ReturnRefund::millionths(quantity);
}

double fromMillionths(qint64 millionths)
{
    return double(millionths) / 1e6;
}

} // namespace

ReturnDraft::ReturnDraft(
    const QJsonArray& lines, const QJsonArray& returns, const QHash<QString, QJsonObject>& products)
{
    QHash<QString, qint64> returned;
    // Earlier returns are totalled before any line is read: records of 0.1 and 0.2 for one product
    // subtract 300000 millionths from its first line.
    for (const QJsonValue& value : returns) {
        const QJsonObject record = value.toObject();
        returned[record.value(kDraftProductField).toString()]
            += toMillionths(record.value(QStringLiteral("quantity")).toDouble());
    }
    for (const QJsonValue& value : lines) {
        const QJsonObject line = value.toObject();
        const QString productId = line.value(kDraftProductField).toString();
        m_rows.append({ line, products.value(productId), productId });
        if (!m_remaining.contains(productId)) {
            const qint64 left
                = toMillionths(line.value(QStringLiteral("quantity")).toDouble()) - returned.value(productId);
            m_remaining.insert(productId, std::max<qint64>(0, left));
            m_quantity.insert(productId, 0);
        }
    }
}

double ReturnDraft::remaining(const QString& productId) const
{
    return fromMillionths(m_remaining.value(productId));
}

double ReturnDraft::quantity(const QString& productId) const
{
    return fromMillionths(m_quantity.value(productId));
}

double ReturnDraft::setQuantity(const QString& productId, double quantity)
{
    // A product that is not on the invoice is ignored and answers 0, leaving both maps as they
    // were.
    if (!m_quantity.contains(productId))
        return 0;
    // Example: with 1.5 left, asking for 4 keeps 1500000 and answers 1.5; a negative request keeps
    // 0.
    const qint64 kept = std::clamp(toMillionths(quantity), qint64(0), m_remaining.value(productId));
    m_quantity.insert(productId, kept);
    return fromMillionths(kept);
}

void ReturnDraft::returnEverything()
{
    // Every product's quantity becomes all that remains of it, which is 0 for a product already
    // fully returned.
    for (auto it = m_remaining.cbegin(); it != m_remaining.cend(); ++it)
        m_quantity.insert(it.key(), it.value());
}

bool ReturnDraft::hasQuantity() const
{
    for (const qint64 quantity : m_quantity) {
        if (quantity > 0)
            return true;
    }
    return false;
}

QList<ReturnDraft::Item> ReturnDraft::items() const
{
    QList<Item> out;
    QSet<QString> seen;
    // Products that appear on several rows give one item, placed at their first row.
    for (const Row& row : m_rows) {
        if (seen.contains(row.productId))
            continue;
        seen.insert(row.productId);
        if (const qint64 quantity = m_quantity.value(row.productId); quantity > 0)
            out.append({ row.productId, fromMillionths(quantity) });
    }
    return out;
}

double ReturnDraft::refundPreview(const QJsonValue& saleNet) const
{
    ReturnRefund refund(saleNet);
    // Each product is charged through its first line, the same line that set its remaining.
    for (const Item& item : items())
        refund.takeMinor(firstLine(item.productId), item.quantity);
    return fromMinor(refund.totalMinor());
}

QJsonObject ReturnDraft::firstLine(const QString& productId) const
{
    for (const Row& row : m_rows) {
        if (row.productId == productId)
            return row.line;
    }
    return {};
}

QString ReturnDraft::quantityText(double quantity)
{
    // NaN and infinite quantities are written as 0.
    if (!std::isfinite(quantity))
        return QStringLiteral("0");
    // Rounding through millionths before printing six decimals: 1.5 gives "1.500000", which trims
    // to "1.5"; 2 gives "2.000000", then "2.", then "2".
    QString text = QString::number(fromMillionths(toMillionths(quantity)), 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // The decimal mark is swapped only at the end, so the trimming above can test for '.'.
    return text.replace(QLatin1Char('.'), displayLocale().decimalPoint());
}
