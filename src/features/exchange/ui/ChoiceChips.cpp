/*
 * A wrapping row of checkable chips in which the owner, not the click, decides the current value.
 * addChoice keeps each value together with its label function and its chip. A click restores that
 * chip's check to match m_current and emits chosen, so only setCurrent moves the check.
 * changeEvent reruns the stored label functions on a language change, and clear deletes every chip
 * and forgets the current value.
 */
#include "features/exchange/ui/ChoiceChips.h"

#include "shell/kit/ChipButton.h"
#include "shell/kit/FlowLayout.h"
#include "shell/theme/Theme.h"

#include <QEvent>

ChoiceChips::ChoiceChips(QWidget* parent)
    : QWidget(parent)
{
    new FlowLayout(this, Theme::Spacing::sm);
}

void ChoiceChips::addChoice(const QString& value, std::function<QString()> label, const QString& namePrefix)
{
    auto* chip = new ChipButton(label(), this);
    chip->setObjectName(namePrefix + value);
    chip->setCheckable(true);
    chip->setFocusPolicy(Qt::StrongFocus);
    // A chip added after setCurrent starts checked if its value matches the current one.
    chip->setChecked(value == m_current);
    // The owner decides what is current: a click only reports the wish.
    connect(chip, &QAbstractButton::clicked, this, [this, value, chip] {
        // This undoes the toggle the click just applied. The check only moves when the owner
        // answers chosen by calling setCurrent.
        chip->setChecked(value == m_current);
        emit chosen(value);
    });
    layout()->addWidget(chip);
    m_choices.append({ value, std::move(label), chip });
}

void ChoiceChips::clear()
{
    // The chips are deleted here directly, so the list holding their pointers must be emptied
    // straight after.
    for (const Choice& choice : std::as_const(m_choices))
        delete choice.chip;
    m_choices.clear();
    m_current.clear();
}

void ChoiceChips::setCurrent(const QString& value)
{
    m_current = value;
    // A value that matches no choice leaves every chip unchecked, while m_current still holds that
    // value.
    for (const Choice& choice : std::as_const(m_choices))
        choice.chip->setChecked(choice.value == value);
}

ChipButton* ChoiceChips::chip(const QString& value) const
{
    for (const Choice& choice : m_choices)
        if (choice.value == value)
            return choice.chip;
    // Returns nullptr when no choice has the value. If values repeat, the first one added wins.
    return nullptr;
}

QList<ChipButton*> ChoiceChips::chips() const
{
    QList<ChipButton*> all;
    for (const Choice& choice : m_choices)
        all.append(choice.chip);
    return all;
}

void ChoiceChips::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        for (const Choice& choice : std::as_const(m_choices))
            choice.chip->setText(choice.label());
    }
}
