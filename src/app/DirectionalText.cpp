/*
 * Wraps text in Unicode bidi isolates: left-to-right for figures and phone numbers, first-strong
 * for text that takes its own direction. Each wrapper is closed by the pop-isolate mark.
 */
#include "app/DirectionalText.h"

namespace {

constexpr char16_t kLeftToRightIsolateMark = u'\u2066';
constexpr char16_t kFirstStrongIsolateMark = u'\u2068';
constexpr char16_t kPopIsolateMark = u'\u2069';

} // namespace

QString leftToRightIsolated(const QString& text)
{
    // Empty text stays empty, so a blank value gets no invisible marks.
    if (text.isEmpty())
        return text;
    return QChar(kLeftToRightIsolateMark) + text + QChar(kPopIsolateMark);
}

QString ownDirectionIsolated(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QChar(kFirstStrongIsolateMark) + text + QChar(kPopIsolateMark);
}

QString signedFigure(double value, const QString& magnitude)
{
    // Zero gets no sign, and so does NaN, since neither comparison holds for it. The sign sits
    // inside the isolate, so it stays ahead of the digits.
    const QString sign = value > 0 ? QStringLiteral("+") : value < 0 ? QStringLiteral("-") : QString();
    return leftToRightIsolated(sign + magnitude);
}

QString formatPhone(const QString& phone)
{
    return leftToRightIsolated(phone.trimmed());
}
