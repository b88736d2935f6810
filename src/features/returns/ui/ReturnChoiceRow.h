#pragma once

#include "shell/kit/ActivatableCard.h"

class ThemedLabel;

// One entry to pick in the return dialog (a customer, an invoice): a title, an optional second
// line and a chevron in the reading direction. Click, Enter or Space choose it.
class ReturnChoiceRow : public ActivatableCard
{
    Q_OBJECT
public:
    ReturnChoiceRow(const QString& title, const QString& secondLine, QWidget* parent = nullptr);

    QString title() const;
    QString secondLine() const;

private:
    ThemedLabel* m_title;
    ThemedLabel* m_secondLine;
};
