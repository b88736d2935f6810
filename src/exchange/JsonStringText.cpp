/*
 * Writes a string as a quoted JSON literal in one pass, copying each plain stretch of text at
 * once.
 */
#include "exchange/JsonStringText.h"

void appendJsonString(QString& out, QStringView text)
{
    static const char16_t hex[] = u"0123456789abcdef";
    out.reserve(out.size() + text.size() + 2);
    out += u'"';
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Characters from 0x20 up other than quote and backslash pass unchanged, non-ASCII
        // included.
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out += text.mid(plainFrom, i - plainFrom);
        plainFrom = i + 1;
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += QChar(c);
        } else {
            out += QStringLiteral("\\u00");
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 0xF]);
        }
    }
    out += text.mid(plainFrom);
    out += u'"';
}
