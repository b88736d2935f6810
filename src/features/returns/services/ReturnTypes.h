#pragma once

#include <QString>
#include <QStringList>

// The kinds of return: back into stock, damaged (not restocked), restocked and refunded.
namespace ReturnTypes {
inline const QString Stock = QStringLiteral("STOCK");
inline const QString Damaged = QStringLiteral("DAMAGED");
inline const QString Refunded = QStringLiteral("REFUNDED");
inline const QStringList all = { Stock, Damaged, Refunded };
} // namespace ReturnTypes
