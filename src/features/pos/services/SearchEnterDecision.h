#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What Enter in the till's search field does with the text typed (or wedged in by a scanner).
struct SearchEnterDecision
{
    enum class Action
    {
        Nothing,
        AddByBarcode, // a loaded product's barcode, any letter case
        AddSingleResult, // the only product the search shows
        CompleteSale, // the same single-result text entered twice: the sale is done
        ForgetRepeat, // entered twice, but there is nothing to sell now
        Ambiguous,
        NoMatch
    };
    Action action = Action::Nothing;
    QJsonObject product;

    // `shown` is the filtered list the grid shows for `text`; `lastSingleText` the text of the
    // last Enter that added a single result.
    static SearchEnterDecision decide(const QString& text, const QJsonArray& loaded, const QJsonArray& shown,
        const QString& lastSingleText, bool cartHasItems, bool recording);
};
