#pragma once

#include "features/cart/services/CartLine.h"

#include <QList>
#include <QString>

#include <optional>

// The sale being put together at the till.
struct CartState
{
    QList<CartLine> items; // newest first
    double cartDiscount = 0; // in money, as last computed
    std::optional<QString> discountMode; // "amount" or "percent"
    std::optional<double> discountValue; // as entered: money or percent
    std::optional<QString> discountReason;
    std::optional<QString> selectedCustomerId;
    QString paymentMethod = QStringLiteral("CASH");
    QString notes;
};
