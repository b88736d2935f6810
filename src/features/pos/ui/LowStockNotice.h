#pragma once

#include <QJsonArray>

struct PreferencesValues;

// After a sale, names the products it left low on stock, when the shop wants such notices.
class LowStockNotice
{
public:
    static void showAfterSale(
        const PreferencesValues& preferences, const QJsonArray& soldLines, const QJsonArray& productsBefore);
};
