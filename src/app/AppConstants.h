#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Fixed application settings.
struct AppConfig
{
    static QString name() { return QStringLiteral("Tillvane"); }
    static QString tagline(); // the text of message005 in the active language
    static QString version(); // "1.3.4"
    static QString defaultCurrency() { return QStringLiteral("DA"); }
    static QString defaultLanguage() { return QStringLiteral("ar"); }
    static constexpr int minStockAlert = 5;
    static constexpr int paginationLimit = 50;
};

// Stored exactly as these upper-case texts.
namespace PaymentMethods {
inline const QString Cash = QStringLiteral("CASH");
inline const QString Card = QStringLiteral("CARD");
inline const QString Debt = QStringLiteral("DEBT");
inline const QStringList all = { Cash, Card, Debt };
} // namespace PaymentMethods

namespace InventoryChangeTypes {
inline const QString Sale = QStringLiteral("SALE");
inline const QString Purchase = QStringLiteral("PURCHASE");
inline const QString Return = QStringLiteral("RETURN");
inline const QString Damaged = QStringLiteral("DAMAGED");
inline const QString Adjustment = QStringLiteral("ADJUSTMENT");
inline const QStringList all = { Sale, Purchase, Return, Damaged, Adjustment };
} // namespace InventoryChangeTypes

namespace ExpenseCategories {
inline const QStringList all = {
    QStringLiteral("RENT"),
    QStringLiteral("ELECTRICITY"),
    QStringLiteral("SALARY"),
    QStringLiteral("TRANSPORT"),
    QStringLiteral("INTERNET"),
    QStringLiteral("EQUIPMENT"),
    QStringLiteral("OTHER"),
};
} // namespace ExpenseCategories

// A selectable reporting range; its label is looked up each time it is read.
struct DateRangeOption
{
    QString key;
    QString labelKey;
    QString label() const;
};

const std::vector<DateRangeOption>& dateRanges();
