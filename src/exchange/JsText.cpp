/*
 * Implements JavaScript-style white space and number printing for cell texts. isWhiteSpace is the
 * single character test that trimming, stripping and the blank check all use; numberText chooses
 * fixed or exponent form by magnitude and then reshapes Qt's exponent to match.
 */
#include "exchange/JsText.h"

#include <QLocale>

#include <cmath>

namespace JsText {

bool isWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        // Besides the listed characters, U+2000 to U+200A count as white space.
        return u >= 0x2000 && u <= 0x200A;
    }
}

QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Trims from both ends with the same test; an all-space text ends with start equal to end and
    // gives an empty string.
    while (start < end && isWhiteSpace(text.at(start)))
        ++start;
    while (end > start && isWhiteSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString withoutWhiteSpace(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!isWhiteSpace(c))
            kept.append(c);
    }
    return kept;
}

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!isWhiteSpace(c))
            return false;
    }
    return true;
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Zero is handled on its own, so -0 prints as 0.
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude < 1e21 && magnitude >= 1e-6)
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Qt pads the exponent to two digits and JavaScript does not: 1.5e-07 is 1.5e-7 there.
    QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const qsizetype mark = text.indexOf(QLatin1Char('e'));
    // Qt always writes the exponent sign, so the digits start at mark + 2; the last digit is never
    // removed. Example: 1.5e-07 becomes 1.5e-7 and 1e+100 stays as it is.
    qsizetype digits = mark + 2;
    while (digits < text.size() - 1 && text.at(digits) == QLatin1Char('0'))
        text.remove(digits, 1);
    return text;
}

} // namespace JsText
