#pragma once

#include <QValidator>

// Keeps an amount field to what decimalDraft accepts: a refused keystroke does not happen, an
// accepted one is normalised (a comma or Arabic separator becomes a point).
class DecimalDraftValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
