/*
 * Runs each edit through decimalDraft, refusing what it rejects, then swaps its dot for the
 * display locale's decimal mark.
 */
#include "shell/kit/DecimalDraftValidator.h"

#include "app/DisplayLocale.h"
#include "features/cart/services/TillInput.h"

QValidator::State DecimalDraftValidator::validate(QString& input, int& pos) const
{
    const std::optional<QString> draft = decimalDraft(input);
    if (!draft)
        return Invalid;
    // The cursor moves back by as many characters as the draft dropped, never below 0.
    pos = qMax(0, int(pos - (input.size() - draft->size())));
    input = QString(*draft).replace(QLatin1Char('.'), displayLocale().decimalPoint());
    return Acceptable;
}
