/*
 * Decides what Enter in the search field does, in order. A loaded product whose barcode matches
 * the trimmed text wins. Next comes a single shown result, which is added, or, when entered twice,
 * completes the sale or is forgotten. Otherwise the outcome is ambiguous or no match.
 */
#include "features/pos/services/SearchEnterDecision.h"

SearchEnterDecision SearchEnterDecision::decide(const QString& text, const QJsonArray& loaded, const QJsonArray& shown,
    const QString& lastSingleText, bool cartHasItems, bool recording)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return {};
    // The first loaded product with a matching barcode wins, even when the grid shows other
    // results.
    for (const QJsonValue& value : loaded) {
        const QString barcode = value.toObject().value(QStringLiteral("barcode")).toString().trimmed();
        if (!barcode.isEmpty() && barcode.compare(code, Qt::CaseInsensitive) == 0)
            return { Action::AddByBarcode, value.toObject() };
    }
    if (shown.size() == 1) {
        // The untrimmed text is compared, so a repeat that differs only in spaces counts as new
        // and adds the product again.
        if (!lastSingleText.isEmpty() && text == lastSingleText)
            return { cartHasItems && !recording ? Action::CompleteSale : Action::ForgetRepeat, {} };
        return { Action::AddSingleResult, shown.first().toObject() };
    }
    return { shown.isEmpty() ? Action::NoMatch : Action::Ambiguous, {} };
}
