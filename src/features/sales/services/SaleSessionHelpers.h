#pragma once

#include "features/cart/services/CartLine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// What a stored sale session gives back to the cart.
struct SaleSessionDraft
{
    QString id;
    std::optional<QString> customerId;
    std::optional<QString> paymentMethod;
    double cartDiscount = 0;
    std::optional<QString> notes;
    QList<CartLine> items;
};

// The cart's lines as session lines (product_id, product_name, quantity, unit_price,
// original_unit_price, cost_price, item_discount, price_revision).
QJsonArray buildSessionItems(const QList<CartLine>& lines);
SaleSessionDraft dehydrateSession(const QJsonObject& session);
// True when the cart is empty and the session is open with at least one line.
bool shouldRestoreDraft(double cartItemCount, const QJsonValue& session);
