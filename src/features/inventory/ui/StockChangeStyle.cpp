/*
 * Maps a movement's change_type to a translation key and a theme colour, and turns that type into
 * the text shown on screen. Matching is exact, so "sale" in lower case counts as unknown.
 */
#include "features/inventory/ui/StockChangeStyle.h"

#include "app/Translator.h"

StockChangeStyle StockChangeStyle::of(const QString& changeType)
{
    if (changeType == QLatin1String("SALE"))
        return { QStringLiteral("message135"), &Theme::Colors::danger };
    if (changeType == QLatin1String("PURCHASE"))
        return { QStringLiteral("message136"), &Theme::Colors::success };
    if (changeType == QLatin1String("RETURN"))
        return { QStringLiteral("message137"), &Theme::Colors::primary };
    if (changeType == QLatin1String("DAMAGED"))
        return { QStringLiteral("message138"), &Theme::Colors::danger };
    if (changeType == QLatin1String("ADJUSTMENT"))
        return { QStringLiteral("message139"), &Theme::Colors::warning };
    if (changeType == QLatin1String("PARTNER_WITHDRAWAL"))
        return { QStringLiteral("settlements.typeProductWithdrawal"), &Theme::Colors::primary };
    // Any other type, the empty string included, gets no key and the secondary text colour.
    return { QString(), &Theme::Colors::textSecondary };
}

QString StockChangeStyle::label(const QString& changeType)
{
    const StockChangeStyle style = of(changeType);
    // An unknown type shows its raw change_type, so "TRANSFER" stays "TRANSFER".
    return style.labelKey.isEmpty() ? changeType : t(style.labelKey);
}
