#include "shell/kit/DecimalDraftValidator.h"

#include "features/cart/services/TillInput.h"

QValidator::State DecimalDraftValidator::validate(QString& input, int& pos) const
{
    const std::optional<QString> draft = decimalDraft(input);
    if (!draft)
        return Invalid;
    pos = qMax(0, int(pos - (input.size() - draft->size())));
    input = *draft;
    return Acceptable;
}
