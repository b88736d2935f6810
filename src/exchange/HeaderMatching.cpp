/*
 * Matches file column headers to import fields by comparing reduced forms of both. A leading
 * byte-order mark, outer white space, letter case and the separators space, underscore, hyphen,
 * dot and slash are all dropped before the comparison.
 */
#include "exchange/HeaderMatching.h"

#include "exchange/JsText.h"

namespace HeaderMatching {

QString normalizeHeader(const QString& header)
{
    // A U+FEFF mark left at the start of the text would otherwise stick to the first header and
    // stop it from matching any alias.
    QString text = header.startsWith(QChar(0xFEFF)) ? header.mid(1) : header;
    text = JsText::trimmed(text).toLower();
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (JsText::isWhiteSpace(c) || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')
            || c == QLatin1Char('/'))
            continue;
        kept.append(c);
    }
    return kept;
}

QHash<QString, int> autoMap(const QStringList& headers, const FieldAliases& fields)
{
    // Walked backwards so that each header keeps its first column.
    QHash<QString, int> firstColumn;
    for (int column = headers.size() - 1; column >= 0; --column)
        firstColumn.insert(normalizeHeader(headers.at(column)), column);

    QHash<QString, int> mapping;
    for (const auto& [field, aliases] : fields) {
        for (const QString& alias : aliases) {
            // The alias is normalised the same way as the headers. The break keeps the earliest
            // alias in the list that has a column, not the leftmost column that matches any alias.
            const auto found = firstColumn.constFind(normalizeHeader(alias));
            if (found != firstColumn.constEnd()) {
                mapping.insert(field, found.value());
                break;
            }
        }
    }
    return mapping;
}

} // namespace HeaderMatching
