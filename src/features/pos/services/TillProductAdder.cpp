/*
 * Applies the till's rules for adding a product. addProductToCart asks for a quantity when the
 * product needs one, picks the quantity, and refuses or flags stock problems against what the cart
 * already holds; only then does it call putProductInCart. putProductInCart skips every check: it
 * builds a new cart line or, when replacing, refreshes the existing line's pricing and quantity.
 * Prices, customer prices and quantity offers come from the product's pricing rules as read at
 * that moment.
 */
#include "features/pos/services/TillProductAdder.h"

#include "features/cart/services/Cart.h"
#include "features/products/services/PricingRules.h"
#include "features/products/services/PromotionalPrice.h"
#include "features/products/services/StockRules.h"
#include "features/products/services/Units.h"

namespace {

// Quantity of the first cart line for the product, or 0 when the cart has none.
double cartQuantityOf(const Cart& cart, const QString& productId)
{
    for (const CartLine& line : cart.state().items) {
        if (line.productId == productId)
            return line.quantity;
    }
    return 0;
}

bool hasLine(const Cart& cart, const QString& productId)
{
    for (const CartLine& line : cart.state().items) {
        if (line.productId == productId)
            return true;
    }
    return false;
}

} // namespace

bool needsQuantityDialog(const QJsonObject& product)
{
    const QString unit = product.value(QStringLiteral("unit")).toString();
    // Weighed or volume units and a sale unit always ask; otherwise only pricing rules with
    // packages do, and unreadable rules count as none.
    if (isWeightUnit(unit) || isVolumeUnit(unit) || hasSaleUnit(product))
        return true;
    const std::optional<PricingDocument> rules = readPricingOrNone(product.value(QStringLiteral("pricing_rules")));
    return rules && !rules->packages.isEmpty();
}

TillAddResult addProductToCart(Cart& cart, const QJsonObject& product, const TillAddOptions& options)
{
    // A given quantity skips the dialog, so the dialog's answer can come back through
    // options.quantity.
    if (!options.quantity && needsQuantityDialog(product))
        return { TillAddResult::Outcome::NeedsQuantity, 0 };

    double quantity = 1;
    if (options.quantity) {
        quantity = *options.quantity;
    } else {
        const std::optional<PricingDocument> rules = readPricingOrNone(product.value(QStringLiteral("pricing_rules")));
        // A product with group rules of 6 adds 6 at a time; without group rules it adds 1.
        if (rules && rules->group)
            quantity = rules->group->quantity;
    }

    if (tracksStock(product)) {
        const double stock = product.value(QStringLiteral("stock_quantity")).toDouble();
        if (stock <= 0)
            return { TillAddResult::Outcome::OutOfStock, quantity };
        const QString id = product.value(QStringLiteral("id")).toString();
        // Replacing compares the new quantity alone; adding counts what the cart already holds.
        // Stock 5 with 3 in the cart, adding 3: 6 > 5 gives Oversell, while replacing with 3 is
        // Added. Reaching the stock exactly is allowed.
        const double resulting = options.replace ? quantity : cartQuantityOf(cart, id) + quantity;
        if (resulting > stock)
            return { TillAddResult::Outcome::Oversell, quantity };
    }

    putProductInCart(cart, product, quantity, options.replace);
    return { TillAddResult::Outcome::Added, quantity };
}

void putProductInCart(Cart& cart, const QJsonObject& product, double quantity, bool replace, bool oversellAllowed)
{
    const QString id = product.value(QStringLiteral("id")).toString();
    const double effectivePrice = getEffectiveProductPrice(product);
    const std::optional<PricingDocument> rules = readPricingOrNone(product.value(QStringLiteral("pricing_rules")));
    const QMap<QString, double> customerPrices = rules ? rules->customerPrices : QMap<QString, double>();
    // Customer prices apply whenever rules exist; quantity offers only when the rules are enabled.
    const QList<PricingOffer> offers = rules && rules->enabled ? rules->offers : QList<PricingOffer>();

    // Replace with no existing line falls through to making a new one.
    if (replace && hasLine(cart, id)) {
        CartLinePricing pricing;
        pricing.baseUnitPrice = effectivePrice;
        pricing.customerPrices = customerPrices;
        pricing.quantityOffers = offers;
        cart.setItemPricing(id, pricing);
        if (oversellAllowed)
            cart.allowOversell(id);
        cart.updateQuantity(id, quantity);
        return;
    }

    CartLine line;
    line.productId = id;
    line.productName = product.value(QStringLiteral("name")).toString();
    line.unit = product.value(QStringLiteral("unit")).toString();
    line.baseUnitPrice = effectivePrice;
    line.customerPrices = customerPrices;
    line.quantityOffers = offers;
    // Starts at the effective price, while originalPrice keeps the product's own selling_price, so
    // the two can differ.
    line.sellingPrice = effectivePrice;
    line.costPrice = product.value(QStringLiteral("cost_price")).toDouble();
    line.itemDiscount = 0;
    line.oversellAllowed = oversellAllowed;
    line.originalPrice = product.value(QStringLiteral("selling_price")).toDouble();
    const QJsonValue revision = product.value(QStringLiteral("price_revision"));
    // Taken only when the field is a JSON number; otherwise the line keeps its default.
    if (revision.isDouble())
        line.priceRevision = revision.toInt();
    cart.addToCart(line, quantity);
}
