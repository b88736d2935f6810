/*
 * Validates stored texts unit by unit for broken surrogate pairs and Cc control characters, and
 * renders any JSON value as a short printable string for refusal messages.
 */
#include "services/TextBoundary.h"

#include "app/AppError.h"
#include "app/JsonText.h"

namespace {

constexpr qsizetype kShownLength = 40;

bool isControl(char16_t unit, TextBoundary::LineBreaks breaks)
{
    // Tab, LF and CR count as control characters only when line breaks are refused.
    if (unit == u'\t' || unit == u'\n' || unit == u'\r')
        return breaks == TextBoundary::LineBreaks::Refused;
    // C0, DEL and C1: the Unicode category Cc, exactly.
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

} // namespace

bool TextBoundary::isClean(const QString& text, LineBreaks breaks)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        // A high surrogate must be followed by a low one, and the pair is then skipped; a high
        // surrogate at the end, or a low one standing alone, makes the text unclean.
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= size || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(unit) || isControl(unit, breaks))
            return false;
    }
    return true;
}

bool TextBoundary::holds(const QString& text, qsizetype maxLength, LineBreaks breaks)
{
    // Lengths count UTF-16 units, so an emoji takes 2 of maxLength.
    return text.size() <= maxLength && isClean(text, breaks);
}

void TextBoundary::require(const QString& text, qsizetype maxLength, LineBreaks breaks)
{
    // The length first: a megabyte of text is refused without walking it.
    if (text.size() > maxLength)
        throw AppError(QStringLiteral("input.textTooLong"), { { QStringLiteral("number"), maxLength } });
    if (!isClean(text, breaks))
        throw AppError(QStringLiteral("input.textInvalid"));
}

void TextBoundary::requireValue(const QJsonValue& value, qsizetype maxLength, LineBreaks breaks, bool textOnly)
{
    if (value.isString())
        require(value.toString(), maxLength, breaks);
    else if (textOnly && !value.isNull() && !value.isUndefined())
        throw AppError(QStringLiteral("input.textInvalid"));
}

QString TextBoundary::shown(const QJsonValue& value)
{
    // One unit past the limit is kept to learn whether the text is longer, so a 50-unit text
    // becomes 40 units plus an ellipsis; then every surrogate and control character, line breaks
    // included, becomes U+FFFD.
    QString text = value.isString() ? value.toString().left(kShownLength + 1) : jsonText(value).left(kShownLength + 1);
    if (text.size() > kShownLength)
        text = text.left(kShownLength) + QChar(0x2026);
    for (QChar& c : text) {
        if (c.isSurrogate() || isControl(c.unicode(), LineBreaks::Refused))
            c = QChar::ReplacementCharacter;
    }
    return text;
}
