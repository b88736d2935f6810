#pragma once

#include "features/cart/services/CartLine.h"
#include "features/cart/services/CartLinePricing.h"
#include "features/cart/services/CartState.h"
#include "features/sales/services/SaleAmounts.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The sale being put together at the till. Every accepted change recomputes all lines and the
// cart discount at once and is then announced by one changed(); an operation that is ignored
// (bad input, unknown product) changes nothing and announces nothing. The cart writes nothing:
// checkout turns it into a sale input.
class Cart : public QObject
{
    Q_OBJECT

public:
    explicit Cart(QObject* parent = nullptr);

    // The one cart of the running program.
    static Cart& instance();

    const CartState& state() const { return m_state; }

    void addToCart(const CartLine& line, double quantity = 1);
    void removeFromCart(const QString& productId);
    // Lets the line go beyond its product's stock; announced by the quantity change that follows.
    void allowOversell(const QString& productId);
    // A quantity <= 0 removes the line.
    void updateQuantity(const QString& productId, double quantity);
    void setItemPricing(const QString& productId, const CartLinePricing& fields);
    void updateItemDiscount(const QString& productId, double amount);
    void setCartDiscount(double amount);
    // mode "amount" or "percent"; no product id means the whole cart.
    void applyDiscount(const std::optional<QString>& productId, const QString& mode, double value,
        const std::optional<QString>& reason = std::nullopt);
    // An empty id clears the customer.
    void setSelectedCustomer(const std::optional<QString>& customerId);
    // "CASH", "CARD" or "DEBT"; anything else is ignored.
    void setPaymentMethod(const QString& method);
    void setNotes(const QString& notes);
    void clearCart();
    // Puts back lines copied out earlier (held bills, the sale session).
    void replaceItems(const QList<CartLine>& items);

    double getSubtotal() const;
    double getTotalDiscount() const;
    double getTaxAmount() const;
    double getTotal() const;
    double getItemCount() const;

    // The tax percent added on top of the prices, clamped; starts at 0.
    void setTaxPercent(const QJsonValue& value);
    double taxPercent() const { return m_taxPercent; }

signals:
    void changed();

private:
    std::optional<SaleAmountsResult> recordedAmounts() const;
    CartLine* findLine(const QString& productId);
    void recompute();
    void commit();

    CartState m_state;
    double m_taxPercent = 0;
};

// The tax percent of the process-wide cart, set from the preferences.
void setCartTaxPercent(const QJsonValue& value);
double getCartTaxPercent();
