#pragma once

#include <QJsonValue>
#include <QString>

// Texts that are stored and later shown: valid UTF-16 (no lone surrogate) without control
// characters, within a length. Format characters (RLM, LRM, isolates, joiners) are not control
// characters and are kept, so Arabic names keep their marks.
class TextBoundary
{
public:
    enum class LineBreaks
    {
        Refused,
        Kept // tab, CR and LF, for notes and reasons
    };

    static bool isClean(const QString& text, LineBreaks breaks = LineBreaks::Refused);
    static bool holds(const QString& text, qsizetype maxLength, LineBreaks breaks = LineBreaks::Refused);
    // Throws AppError input.textInvalid or input.textTooLong ({number}: the limit).
    static void require(const QString& text, qsizetype maxLength, LineBreaks breaks = LineBreaks::Refused);
    // The same for a stored value when it is a text; null and absent pass, and so does any
    // other type unless `textOnly`, which refuses it with input.textInvalid.
    static void requireValue(
        const QJsonValue& value, qsizetype maxLength, LineBreaks breaks = LineBreaks::Refused, bool textOnly = false);
    // A short, printable rendering of any value for a refusal message.
    static QString shown(const QJsonValue& value);
};
