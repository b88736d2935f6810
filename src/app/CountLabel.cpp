#include "app/CountLabel.h"

#include "app/Translator.h"

// Only the translation language decides the order: "noun: number" for Arabic, "number noun" for
// any other.
QString countLabel(const QString& number, const QString& noun)
{
    if (translationLanguageCode() == QLatin1String("ar"))
        return noun + QStringLiteral(": ") + number;
    return number + u' ' + noun;
}
