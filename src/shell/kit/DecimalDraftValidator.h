#pragma once

#include <QValidator>

// Keeps an amount field to what decimalDraft accepts: a refused keystroke does not happen, an
// accepted one shows the language's decimal mark, whichever mark was typed, so the field reads
// like every amount the program writes.
class DecimalDraftValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
