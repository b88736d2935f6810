#include "features/purchases/services/PurchaseDraft.h"

#include "features/cart/services/TillInput.h"
#include "features/products/services/Units.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Empty or unreadable counts as 0; a refused draft (a minus sign, say) stays negative so the form
// can say so.
double priceOf(const QString& text)
{
    const double amount = decimalAmount(text);
    if (std::isfinite(amount))
        return amount;
    const double typed = numberFromInput(text);
    return std::isfinite(typed) && typed < 0 ? typed : 0;
}

} // namespace

PurchaseDraft::PurchaseDraft(
    const QJsonObject& product, const QString& quantityText, const QString& priceText, bool inSaleUnit)
    : m_product(product)
    , m_quantityText(quantityText)
    , m_priceText(priceText)
    , m_inSaleUnit(inSaleUnit && hasSaleUnit(product))
{
}

double PurchaseDraft::shownTotal() const
{
    return parseQuantity(m_quantityText).value_or(0) * std::max(0.0, priceOf(m_priceText));
}

PurchaseDraft::Reading PurchaseDraft::read() const
{
    if (m_product.isEmpty())
        return { QStringLiteral("message354") };
    const std::optional<double> typed = parseQuantity(m_quantityText);
    if (!typed)
        return { QStringLiteral("message355") };
    const double price = priceOf(m_priceText);
    if (price < 0)
        return { QStringLiteral("message356") };
    if (!m_inSaleUnit)
        return { QString(), *typed, price };
    // The stored line holds base units and the cost of one of them.
    const std::optional<double> base = saleToBase(*typed, m_product);
    const double factor = m_product.value(QStringLiteral("sale_unit_factor")).toDouble();
    if (!base || !(*base > 0))
        return { QStringLiteral("message355") };
    return { QString(), *base, price / factor };
}
