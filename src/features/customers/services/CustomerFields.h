#pragma once

#include <QString>

// Stored field names shared by the customer and debt code.
namespace CustomerFields {
inline const QString kId = QStringLiteral("id");
inline const QString kSaleId = QStringLiteral("sale_id");
inline const QString kItemId = QStringLiteral("item_id");
inline const QString kAmount = QStringLiteral("amount");
inline const QString kCreatedAt = QStringLiteral("created_at");
inline const QString kDebtBalance = QStringLiteral("debt_balance");
}
