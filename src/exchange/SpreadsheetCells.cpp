/*
 * Converts raw cell values to text and reads numbers and integers from cell text. A number may use
 * either comma or point as its decimal mark, the other being taken as grouping, and after cleaning
 * must be a plain decimal; an integer is such a number with no fraction.
 */
#include "exchange/SpreadsheetCells.h"

#include "exchange/JsText.h"

#include <cmath>

namespace SpreadsheetCells {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An optional minus, digits, then optionally a point and digits.
bool isPlainDecimal(const QString& text)
{
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype integerStart = i;
    while (i < text.size() && isAsciiDigit(text.at(i)))
        ++i;
    if (i == integerStart)
        return false;
    if (i == text.size())
        return true;
    if (text.at(i) != QLatin1Char('.'))
        return false;
    const qsizetype fractionStart = ++i;
    while (i < text.size() && isAsciiDigit(text.at(i)))
        ++i;
    return i > fractionStart && i == text.size();
}

} // namespace

QString cellString(const QVariant& raw)
{
    switch (raw.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Numbers print as JavaScript would, so 3.0 becomes 3.
        return JsText::numberText(raw.toDouble());
    case QMetaType::Bool:
        return raw.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Other types use their own string form, and a null value of any of them gives an empty
        // string.
        return raw.isNull() ? QString() : raw.toString();
    }
}

std::optional<double> parseNumberCell(const QString& cell)
{
    // All white space is removed, inner spaces included, so 1 000 reads as 1000.
    QString text = JsText::withoutWhiteSpace(cell);
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype lastPoint = text.lastIndexOf(QLatin1Char('.'));
    // Whichever mark comes last is the decimal mark. Example: 1.234,5 reads as 1234.5, and 1,5 as
    // 1.5; only the first comma is turned into a point, so 1,234,5 fails.
    if (lastComma > lastPoint) {
        text.remove(QLatin1Char('.'));
        text.replace(text.indexOf(QLatin1Char(',')), 1, QLatin1Char('.'));
    } else {
        // With no comma after the last point, all commas are grouping: 1,000.5 reads as 1000.5.
        text.remove(QLatin1Char(','));
    }
    // Refuses any sign other than a leading minus, exponents, and a point lacking digits on either
    // side, such as 5. or .5.
    if (!isPlainDecimal(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A digit string long enough to overflow to infinity is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseIntegerCell(const QString& cell)
{
    const std::optional<double> value = parseNumberCell(cell);
    // 2.0 passes as 2, while 2.5 fails.
    if (!value || std::trunc(*value) != *value)
        return std::nullopt;
    return value;
}

} // namespace SpreadsheetCells
