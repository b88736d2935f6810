/*
 * Sums, per product, what offer discounts took off revenue and what they left as profit. Each line
 * with a positive discount and quantity is scaled by factor, which is its kept share times its
 * sale's paid share. Reduction, profit and regular revenue are each rounded up to two places per
 * line, then added to that product's totals. Products come out in the order of their first line.
 */
#include "features/reports/services/OfferImpact.h"

#include "features/reports/services/ReportHistory.h"
#include "features/reports/services/SaleFigures.h"

#include <algorithm>

namespace {

struct ProductImpact
{
    QString name;
    double quantity = 0;
    double regularRevenue = 0;
    double offeredRevenue = 0;
    double reduction = 0;
    double actualProfit = 0;
    double regularProfit = 0;
};

// The share of a debt sale already paid; any other sale is paid in full.
double paidShare(const QJsonObject& sale)
{
    if (sale.value(QStringLiteral("payment_method")).toString() != QLatin1String("DEBT"))
        return 1;
    const double paid = SaleFigures::number(sale.value(QStringLiteral("debt_paid_amount")));
    const double net = SaleFigures::number(sale.value(QStringLiteral("net_amount")));
    // The share is clamped to the range 0 to 1. The 0.01 floor keeps a zero or negative net_amount
    // from dividing by zero. For example, 30 paid on a net of 120 gives 0.25.
    return std::min(1.0, std::max(0.0, paid / std::max(0.01, net)));
}

} // namespace

QJsonArray OfferImpact::of(const QList<QJsonObject>& lines, const QHash<QString, QJsonObject>& salesById,
    const QHash<QString, double>& refunded, const QHash<QString, QString>& names)
{
    using SaleFigures::number;
    using SaleFigures::roundUp2;
    QList<QString> order;
    QHash<QString, ProductImpact> impacts;
    for (const QJsonObject& line : lines) {
        const double discount = number(line.value(QStringLiteral("offer_discount")));
        const double quantity = number(line.value(QStringLiteral("quantity")));
        // Skips lines without a positive discount or quantity; the quantity check also keeps
        // returned / quantity from dividing by zero.
        if (!(discount > 0) || !(quantity > 0))
            continue;
        const QString saleId = line.value(QStringLiteral("sale_id")).toString();
        const QString productId = line.value(QStringLiteral("product_id")).toString();
        const double returned = refunded.value(ReportHistory::lineKey(saleId, productId));
        // The kept share is 1 minus refunded over sold: 4 sold with 1 refunded keeps 0.75. Refunds
        // above the quantity bottom out at 0.
        const double kept = std::max(0.0, 1 - returned / quantity);
        // A kept share of 0.75 on a half-paid debt sale gives factor 0.375, so a discount of 8
        // counts as a reduction of 3.
        const double factor = kept * paidShare(salesById.value(saleId));
        const double reduction = roundUp2(discount * factor);
        const double profit = roundUp2(number(line.value(QStringLiteral("total_item_profit"))) * factor);
        const double regular = roundUp2(number(line.value(QStringLiteral("selling_price"))) * quantity * factor);

        if (!impacts.contains(productId)) {
            order.append(productId);
            // The name falls back to the product id when names has no entry for it.
            impacts[productId].name = names.value(productId, productId);
        }
        ProductImpact& impact = impacts[productId];
        impact.quantity += quantity * factor;
        impact.regularRevenue += regular;
        // Offered revenue is regular revenue minus the reduction: regular 40 with reduction 3
        // gives 37.
        impact.offeredRevenue += regular - reduction;
        impact.reduction += reduction;
        impact.actualProfit += profit;
        // Regular profit adds the reduction back, which is the profit the line would have made at
        // full price.
        impact.regularProfit += profit + reduction;
    }
    QJsonArray result;
    for (const QString& productId : order) {
        const ProductImpact& impact = impacts[productId];
        result.append(QJsonObject { { QStringLiteral("productId"), productId }, { QStringLiteral("name"), impact.name },
            { QStringLiteral("quantity"), impact.quantity },
            { QStringLiteral("regularRevenue"), impact.regularRevenue },
            { QStringLiteral("offeredRevenue"), impact.offeredRevenue },
            { QStringLiteral("reduction"), impact.reduction }, { QStringLiteral("actualProfit"), impact.actualProfit },
            { QStringLiteral("regularProfit"), impact.regularProfit } });
    }
    return result;
}
