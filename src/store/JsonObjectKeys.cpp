/*
 * Lists a JSON object's top-level keys in the order they are written, by scanning the text by hand
 * instead of building a QJsonObject. jsonObjectKeysInOrder repeats key, colon, value, comma.
 * readString steps over one quoted string, and skipValue steps over one value of any kind by
 * counting bracket depth. Only the key strings are decoded, each through QJsonDocument, so escapes
 * come out exactly as the JSON parser reads them.
 */
#include "store/JsonObjectKeys.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void skipSpace(const QString& text, qsizetype& i)
{
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\t'))
        ++i;
}

// Moves i past a string starting at its opening quote; answers the raw text with quotes.
QString readString(const QString& text, qsizetype& i)
{
    const qsizetype start = i++;
    while (i < text.size() && text[i] != u'"') {
        // A backslash also skips the character after it, so an escaped quote does not end the
        // string.
        if (text[i] == u'\\')
            ++i;
        ++i;
    }
    // Steps past the closing quote, so the answered text includes both quotes and can be parsed as
    // a JSON string.
    ++i;
    return text.mid(start, i - start);
}

void skipValue(const QString& text, qsizetype& i)
{
    int depth = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // A string at depth 0 is the whole value; inside a nested value its brackets and commas
        // must not count, so it is skipped whole.
        if (c == u'"') {
            readString(text, i);
            if (depth == 0)
                return;
            continue;
        }
        if (c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u'}' || c == u']') {
            // A closing bracket at depth 0 ends the enclosing object; i stays on it, so the caller
            // sees no comma and stops.
            if (depth == 0)
                return;
            --depth;
            if (depth == 0) {
                ++i;
                return;
            }
        } else if (depth == 0 && c == u',') {
            return;
        }
        ++i;
    }
}

} // namespace

QStringList jsonObjectKeysInOrder(const QString& objectText)
{
    QStringList keys;
    qsizetype i = 0;
    skipSpace(objectText, i);
    if (i >= objectText.size() || objectText[i] != u'{')
        return keys;
    ++i;
    for (;;) {
        skipSpace(objectText, i);
        if (i >= objectText.size() || objectText[i] != u'"')
            break;
        const QString raw = readString(objectText, i);
        // Decode escapes through the JSON parser itself.
        const QJsonDocument decoded = QJsonDocument::fromJson((u'[' + raw + u']').toUtf8());
        const QString key = decoded.array().at(0).toString();
        // A repeated key keeps only its first position.
        if (!keys.contains(key))
            keys.append(key);
        skipSpace(objectText, i);
        ++i; // ':'
        skipSpace(objectText, i);
        skipValue(objectText, i);
        skipSpace(objectText, i);
        if (i >= objectText.size() || objectText[i] != u',')
            break;
        ++i;
    }
    return keys;
}
