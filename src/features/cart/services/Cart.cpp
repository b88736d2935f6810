/*
 * Keeps one process-wide cart state that every mutator changes and then passes to commit. commit
 * reprices every line, recomputes the cart discount and emits changed. A line's price is its base
 * price, replaced by a special price for the selected customer. Quantity offers may lower it, and
 * a manual amount or percent discount is capped at the offer price. Totals prefer checkoutAmounts,
 * the figures the sale records, and fall back to plain sums when that throws CodeError. The tax
 * percent is stored separately, survives clearCart and is read only when totals are asked for.
 */
#include "features/cart/services/Cart.h"

#include "app/CodeError.h"
#include "app/Money.h"
#include "features/cart/services/CartTax.h"
#include "features/cart/services/CartToSaleInput.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kAmount = QStringLiteral("amount");
const QString kPercent = QStringLiteral("percent");

// Rounded to thousandths through jsRound, so 0.1 + 0.2, stored as 0.30000000000000004, becomes
// 0.3.
double roundQuantity(double quantity)
{
    return jsRound(quantity * 1000.0) / 1000.0;
}

// Compares doubles exactly and is used only to skip duplicates when merging offers.
bool sameOffer(const PricingOffer& a, const PricingOffer& b)
{
    return a.quantity == b.quantity && a.price == b.price;
}

double offerPriceFor(double unitPrice, double quantity, double gross, const QList<PricingOffer>& offers)
{
    // No offers means the plain gross price.
    if (offers.isEmpty())
        return gross;
    try {
        return lowestQuantityPrice(unitPrice, quantity, offers);
    } catch (const CodeError&) {
        // Offers that cannot be applied (a quantity beyond their range, a bad stored offer)
        // leave the line at its plain price; the till keeps working and the sale checks again.
        return gross;
    }
}

} // namespace

Cart::Cart(QObject* parent)
    : QObject(parent)
{
}

Cart& Cart::instance()
{
    static Cart cart;
    return cart;
}

void Cart::addToCart(const CartLine& line, double quantity)
{
    // Non-finite, zero or negative quantities are ignored with no signal.
    if (!std::isfinite(quantity) || quantity <= 0)
        return;
    if (CartLine* existing = findLine(line.productId)) {
        // Merging keeps the existing line's other fields. Only the quantity, the oversell flag and
        // new offers come from the added line.
        existing->quantity = roundQuantity(existing->quantity + quantity);
        existing->oversellAllowed = existing->oversellAllowed || line.oversellAllowed;
        for (const PricingOffer& offer : line.quantityOffers) {
            const bool present = std::any_of(existing->quantityOffers.cbegin(), existing->quantityOffers.cend(),
                [&](const PricingOffer& known) { return sameOffer(known, offer); });
            if (!present)
                existing->quantityOffers.append(offer);
        }
    } else {
        CartLine added = line;
        added.quantity = quantity;
        added.manualDiscount = line.manualDiscount.value_or(line.itemDiscount);
        // New lines go to the front. findLine returns the first line with a matching id.
        m_state.items.prepend(added);
    }
    commit();
}

void Cart::allowOversell(const QString& productId)
{
    // Sets the flag without commit, so nothing is recomputed and changed is not emitted.
    if (CartLine* line = findLine(productId))
        line->oversellAllowed = true;
}

void Cart::removeFromCart(const QString& productId)
{
    // Removes every line with that id, and commits only if one was removed.
    const auto removed = m_state.items.removeIf([&](const CartLine& line) { return line.productId == productId; });
    if (removed > 0)
        commit();
}

void Cart::updateQuantity(const QString& productId, double quantity)
{
    if (!std::isfinite(quantity))
        return;
    // Zero or negative removes the line. An unknown id is ignored.
    if (quantity <= 0) {
        removeFromCart(productId);
        return;
    }
    CartLine* line = findLine(productId);
    if (!line)
        return;
    line->quantity = quantity;
    commit();
}

void Cart::setItemPricing(const QString& productId, const CartLinePricing& fields)
{
    CartLine* line = findLine(productId);
    if (!line)
        return;
    // Only the fields that are given are overwritten, so this cannot clear a base price or offers.
    if (fields.baseUnitPrice)
        line->baseUnitPrice = fields.baseUnitPrice;
    if (fields.customerPrices)
        line->customerPrices = *fields.customerPrices;
    if (fields.quantityOffers)
        line->quantityOffers = *fields.quantityOffers;
    commit();
}

void Cart::updateItemDiscount(const QString& productId, double amount)
{
    if (!std::isfinite(amount))
        return;
    CartLine* line = findLine(productId);
    if (!line)
        return;
    // Negative amounts pass here, but recompute clamps the manual discount to between 0 and the
    // offer price.
    line->manualDiscount = amount;
    line->discountValue = amount;
    line->discountMode = kAmount;
    commit();
}

void Cart::setCartDiscount(double amount)
{
    // A negative cart discount would raise the total; the sale would refuse it anyway.
    if (!std::isfinite(amount) || amount < 0)
        return;
    m_state.cartDiscount = amount;
    // discountValue is set too, so recompute keeps the amount but caps it at the subtotal.
    m_state.discountValue = amount;
    m_state.discountMode = kAmount;
    commit();
}

void Cart::applyDiscount(
    const std::optional<QString>& productId, const QString& mode, double value, const std::optional<QString>& reason)
{
    if (mode != kAmount && mode != kPercent)
        return;
    // Percent must be 0 to 100 and an amount 0 or more. With a product id only that line changes,
    // and an unknown id is ignored.
    if (!std::isfinite(value) || value < 0 || (mode == kPercent && value > 100))
        return;
    if (productId) {
        CartLine* line = findLine(*productId);
        if (!line)
            return;
        line->discountMode = mode;
        line->discountValue = value;
        line->discountReason = reason;
    } else {
        m_state.discountMode = mode;
        m_state.discountValue = value;
        m_state.discountReason = reason;
    }
    commit();
}

void Cart::setSelectedCustomer(const std::optional<QString>& customerId)
{
    // An empty id counts as no customer. commit reprices lines because customer prices depend on
    // it.
    if (customerId && !customerId->isEmpty())
        m_state.selectedCustomerId = customerId;
    else
        m_state.selectedCustomerId.reset();
    commit();
}

void Cart::setPaymentMethod(const QString& method)
{
    // Any other method is ignored silently.
    if (method != QLatin1String("CASH") && method != QLatin1String("CARD") && method != QLatin1String("DEBT"))
        return;
    m_state.paymentMethod = method;
    commit();
}

void Cart::setNotes(const QString& notes)
{
    m_state.notes = notes;
    commit();
}

void Cart::clearCart()
{
    // Resets lines, discounts, customer and notes. The tax percent is a separate member and stays.
    m_state = CartState();
    commit();
}

void Cart::replaceItems(const QList<CartLine>& items)
{
    // Lines are taken as given, and commit then refreshes their prices and discounts.
    m_state.items = items;
    commit();
}

// In hundredths line by line, as the sale records it: the cart discount is capped by this, so a
// discount of "everything" never exceeds what the sale can take off.
double Cart::getSubtotal() const
{
    // Each line is rounded to hundredths before summing. Price 1.99 × 3 gives 597 cents; minus a
    // 0.50 item discount the line adds 547.
    qint64 cents = 0;
    for (const CartLine& line : m_state.items)
        cents += static_cast<qint64>(jsRound(line.sellingPrice * line.quantity * 100.0))
            - static_cast<qint64>(jsRound(line.itemDiscount * 100.0));
    return fromMinor(cents);
}

std::optional<SaleAmountsResult> Cart::recordedAmounts() const
{
    try {
        return checkoutAmounts(m_state, m_taxPercent);
    } catch (const CodeError&) {
        return std::nullopt; // a cart the sale would refuse: its plain sums are shown
    }
}

// The discount, tax and total are those the sale will record, computed in hundredths.
double Cart::getTotalDiscount() const
{
    // The fallback sums the cart discount and every line's item discount.
    if (const std::optional<SaleAmountsResult> amounts = recordedAmounts())
        return amounts->discountAmount;
    double discount = m_state.cartDiscount;
    for (const CartLine& line : m_state.items)
        discount += line.itemDiscount;
    return discount;
}

double Cart::getTaxAmount() const
{
    if (const std::optional<SaleAmountsResult> amounts = recordedAmounts())
        return amounts->taxAmount;
    return taxAmountFor(getSubtotal() - m_state.cartDiscount, m_taxPercent);
}

double Cart::getTotal() const
{
    if (const std::optional<SaleAmountsResult> amounts = recordedAmounts())
        return amounts->netAmount;
    return totalWithTax(getSubtotal() - m_state.cartDiscount, m_taxPercent);
}

double Cart::getItemCount() const
{
    // Weighed quantities count fractionally, so 1.5 plus 2 gives 3.5.
    double count = 0;
    for (const CartLine& line : m_state.items)
        count += line.quantity;
    return count;
}

void Cart::setTaxPercent(const QJsonValue& value)
{
    const double percent = clampTaxPercent(value);
    // An unchanged value emits nothing. Lines are not recomputed because recompute does not use
    // the tax.
    if (percent == m_taxPercent)
        return;
    m_taxPercent = percent;
    emit changed();
}

// The pointer is into m_state.items and holds only until the list changes.
CartLine* Cart::findLine(const QString& productId)
{
    for (CartLine& line : m_state.items) {
        if (line.productId == productId)
            return &line;
    }
    return nullptr;
}

void Cart::recompute()
{
    const std::optional<QString>& customerId = m_state.selectedCustomerId;
    for (CartLine& line : m_state.items) {
        // A customer special price overrides both the base and the current selling price.
        double price = line.baseUnitPrice.value_or(line.sellingPrice);
        if (customerId) {
            const auto special = line.customerPrices.constFind(*customerId);
            if (special != line.customerPrices.cend())
                price = special.value();
        }
        // Example: price 2.00 × 5 gives gross 10.00. If the offers price it at 9.00, the offer
        // discount is 1.00. A 10 percent manual discount gives jsRound(90)/100 = 0.90, so the item
        // discount is 1.90.
        const double gross = roundMoney(price * line.quantity);
        const double offerPrice = offerPriceFor(price, line.quantity, gross, line.quantityOffers);
        const double manual = line.discountMode == kPercent
            ? jsRound(offerPrice * line.discountValue.value_or(0)) / 100.0
            : line.discountValue.value_or(line.manualDiscount.value_or(0));

        line.sellingPrice = price;
        line.offerDiscount = roundMoney(gross - offerPrice);
        // The manual part is clamped to between 0 and the offer price, so the item discount never
        // exceeds the gross.
        line.itemDiscount = roundMoney(gross - offerPrice + std::max(0.0, std::min(manual, offerPrice)));
    }

    // The subtotal is taken after the item discounts just written above.
    const double subtotal = getSubtotal();
    // With a stored discount value the cart discount is rebuilt each time, capped at the subtotal.
    // For example, 10 percent of 45.67 gives jsRound(456.7)/100 = 4.57. Without one, the old
    // amount is clamped to between 0 and the subtotal.
    if (m_state.discountValue) {
        const double value = *m_state.discountValue;
        const double wanted = m_state.discountMode == kPercent ? jsRound(subtotal * value) / 100.0 : value;
        m_state.cartDiscount = std::min(subtotal, wanted);
    } else {
        m_state.cartDiscount = std::max(0.0, std::min(m_state.cartDiscount, subtotal));
    }
}

void Cart::commit()
{
    // Recompute runs before the signal, so listeners read fresh values.
    recompute();
    emit changed();
}

// Free functions that forward to the singleton.
void setCartTaxPercent(const QJsonValue& value)
{
    Cart::instance().setTaxPercent(value);
}

double getCartTaxPercent()
{
    return Cart::instance().taxPercent();
}
