#include "features/pos/services/QuantityText.h"

#include "app/Translator.h"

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
    if (translationLanguageCode() == QLatin1String("fr"))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}
