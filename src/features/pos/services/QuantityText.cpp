#include "features/pos/services/QuantityText.h"

#include "app/DirectionalText.h"
#include "app/DisplayLocale.h"

#include <cmath>

QString formatQuantity(double quantity)
{
    if (!std::isfinite(quantity))
        return QStringLiteral("0");
    QString text = QString::number(quantity, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // Arabic money groups with "." and marks decimals with ",": a quantity written "1.234" would
    // read as a thousand, so quantities take the money's decimal mark.
    return text.replace(QLatin1Char('.'), displayLocale().decimalPoint());
}

QString formatSignedQuantity(double change)
{
    const QString magnitude = formatQuantity(std::fabs(change));
    return signedFigure(magnitude == QLatin1String("0") ? 0.0 : change, magnitude);
}
