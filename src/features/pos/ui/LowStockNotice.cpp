/*
 * Shows one notification naming the products the sale left low on stock, but only when both
 * low-stock alerts and notifications are on in the preferences; if no names come back, nothing is
 * shown.
 */
#include "features/pos/ui/LowStockNotice.h"

#include "app/Translator.h"
#include "features/products/services/StockRules.h"
#include "settings/PreferencesValues.h"
#include "shell/navigation/DialogHost.h"

void LowStockNotice::showAfterSale(
    const PreferencesValues& preferences, const QJsonArray& soldLines, const QJsonArray& productsBefore)
{
    if (!preferences.lowStockAlerts || !preferences.notificationsEnabled)
        return;
    const QStringList names = lowStockWarnings(soldLines, productsBefore);
    if (names.isEmpty())
        return;
    // The names are joined with " · " into the body's items parameter; the empty callback means
    // dismissing the notice does nothing more.
    notify({ t(QStringLiteral("notif.lowStockTitle")),
               t(QStringLiteral("notif.lowStockBody"),
                   { { QStringLiteral("items"), names.join(QStringLiteral(" · ")) } }) },
        [] {});
}
