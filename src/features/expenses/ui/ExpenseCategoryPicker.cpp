/*
 * Shows one checkable chip per category key in a wrapping layout and keeps only the chip of the
 * current key checked. Each chip stores its key in a "category" property, which setCurrent and
 * retranslate both read back. Clicking a chip makes its key current.
 */
#include "features/expenses/ui/ExpenseCategoryPicker.h"

#include "app/Translator.h"
#include "features/expenses/ui/ExpenseCategoryLabels.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/FlowLayout.h"

#include <QEvent>

ExpenseCategoryPicker::ExpenseCategoryPicker(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new FlowLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& key : ExpenseCategoryLabels::keys()) {
        auto* chip = new ChipButton;
        chip->setObjectName(QStringLiteral("category_") + key);
        chip->setCheckable(true);
        chip->setProperty("category", key);
        // The key is captured by value, so each chip's click sets its own category.
        connect(chip, &QAbstractButton::clicked, this, [this, key] { setCurrent(key); });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    // The picker starts on OTHER. The chips are created without text, so retranslate must run
    // before they show anything.
    setCurrent(QStringLiteral("OTHER"));
    retranslate();
}

void ExpenseCategoryPicker::setCurrent(const QString& category)
{
    // Any string is accepted. A key with no chip still becomes current, but it leaves every chip
    // unchecked.
    m_current = category;
    for (ChipButton* chip : std::as_const(m_chips))
        chip->setChecked(chip->property("category").toString() == category);
}

ChipButton* ExpenseCategoryPicker::chip(const QString& category) const
{
    return findChild<ChipButton*>(QStringLiteral("category_") + category);
}

void ExpenseCategoryPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ExpenseCategoryPicker::retranslate()
{
    for (ChipButton* chip : std::as_const(m_chips))
        chip->setText(t(ExpenseCategoryLabels::dialogLabelKey(chip->property("category").toString())));
}
