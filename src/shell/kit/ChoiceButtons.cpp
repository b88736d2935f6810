/*
 * Builds a row of Buttons, each stored with its value and translation key. A click only emits
 * chosen; setCurrent alone restyles the buttons, so the owner drives what looks selected. A
 * language change reads every label again from its key.
 */
#include "shell/kit/ChoiceButtons.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>

ChoiceButtons::ChoiceButtons(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
}

void ChoiceButtons::addChoice(const QString& value, const QString& labelKey)
{
    auto* button = new Button(t(labelKey), Button::Variant::Secondary, this);
    button->setObjectName(QStringLiteral("choice_") + value);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, [this, value] { emit chosen(value); });
    layout()->addWidget(button);
    m_choices.append({ value, labelKey, button });
    // Reapplies the stored value, so a button added after setCurrent whose value matches shows as
    // Primary at once.
    setCurrent(m_current);
}

void ChoiceButtons::setCurrent(const QString& value)
{
    m_current = value;
    for (const Choice& choice : std::as_const(m_choices)) {
        const bool current = choice.value == value;
        choice.button->setVariant(current ? Button::Variant::Primary : Button::Variant::Secondary);
    }
}

Button* ChoiceButtons::button(const QString& value) const
{
    // Linear search; with duplicate values the button added first is returned.
    for (const Choice& choice : m_choices)
        if (choice.value == value)
            return choice.button;
    return nullptr;
}

void ChoiceButtons::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ChoiceButtons::retranslate()
{
    for (const Choice& choice : std::as_const(m_choices))
        choice.button->setTitle(t(choice.labelKey));
}
