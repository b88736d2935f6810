/*
 * A modal form for one new expense that turns its fields into the JSON object its owner saves. The
 * constructor names and lays out the widgets, connects Save, Enter and Cancel, sets the starting
 * values, translates the texts and starts hidden. Saving only emits saveRequested with input().
 * Writing, resetting and closing are left to the owner, which marks the wait through setBusy.
 * Cancel and a close request both just hide it, so what was typed stays until reset() is called.
 */
#include "features/expenses/ui/NewExpenseDialog.h"

#include "app/AppConstants.h"
#include "app/Translator.h"
#include "features/expenses/ui/ExpenseCategoryPicker.h"
#include "shell/kit/AmountText.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

NewExpenseDialog::NewExpenseDialog(QWidget* host)
    : Modal(host)
    , m_heading(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_title(new Input)
    , m_amount(new Input)
    , m_method(new ChoiceButtons)
    , m_categoryLabel(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_category(new ExpenseCategoryPicker)
    , m_note(new Input)
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    // The object names let the form and its fields be found by name with findChild.
    setObjectName(QStringLiteral("newExpenseDialog"));
    m_title->setObjectName(QStringLiteral("expenseTitle"));
    m_amount->setObjectName(QStringLiteral("expenseAmount"));
    m_method->setObjectName(QStringLiteral("expenseMethod"));
    m_note->setObjectName(QStringLiteral("expenseNote"));
    m_save->setObjectName(QStringLiteral("expenseSave"));
    m_cancel->setObjectName(QStringLiteral("expenseCancel"));

    m_amount->setPlaceholderText(QStringLiteral("0"));
    // A numeric keyboard hint on touch input. The character filter after it is what limits what
    // can be typed.
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    restrictToAmountCharacters(m_amount->lineEdit());
    m_method->addChoice(PaymentMethods::Cash, QStringLiteral("cash.cash"));
    m_method->addChoice(PaymentMethods::Card, QStringLiteral("cash.nonCash"));
    // Choosing a method makes it the current one. Without this connection a pick would be
    // signalled but current() would not change.
    connect(m_method, &ChoiceButtons::chosen, m_method, &ChoiceButtons::setCurrent);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_heading);
    layout->addWidget(m_title);
    layout->addWidget(m_amount);
    layout->addWidget(m_method);
    auto* category = new QVBoxLayout;
    category->setSpacing(Theme::Spacing::xs);
    category->addWidget(m_categoryLabel);
    category->addWidget(m_category);
    layout->addLayout(category);
    layout->addWidget(m_note);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    layout->addLayout(buttons);
    setContent(content);

    // The one save path for the button and for Enter in each text field. While busy, a second
    // press emits nothing, so one save cannot be requested twice.
    const auto save = [this] {
        if (!m_busy)
            emit saveRequested(input());
    };
    connect(m_save, &QAbstractButton::clicked, this, save);
    for (Input* field : { m_title, m_amount, m_note })
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, save);
    connect(m_cancel, &QAbstractButton::clicked, this, &NewExpenseDialog::close);
    // A close request from the modal (outside the card or a key, as Modal decides) takes the same
    // path as Cancel.
    connect(this, &Modal::closeRequested, this, &NewExpenseDialog::close);
    // The form starts with the values of reset(), so the first opening shows cash and "OTHER" as
    // well.
    reset();
    retranslate();
    hide();
}

void NewExpenseDialog::close()
{
    hide();
}

void NewExpenseDialog::reset()
{
    m_title->setText(QString());
    m_amount->setText(QString());
    m_note->setText(QString());
    // The method and category go back to fixed defaults, not to the last choice.
    m_method->setCurrent(PaymentMethods::Cash);
    m_category->setCurrent(QStringLiteral("OTHER"));
}

// Only Cancel is disabled here. Double saving is blocked by the m_busy check in the save lambda.
void NewExpenseDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setLoading(busy);
    m_cancel->setEnabled(!busy);
}

QJsonObject NewExpenseDialog::input() const
{
    // Text fields go out untrimmed. An amount that does not parse becomes 0 rather than an error,
    // so the owner sees a request it can refuse.
    return { { QStringLiteral("title"), m_title->text() },
        { QStringLiteral("amount"), amountFromText(m_amount->text()).value_or(0) },
        { QStringLiteral("payment_method"), m_method->current() },
        { QStringLiteral("category"), m_category->current() }, { QStringLiteral("note"), m_note->text() } };
}

void NewExpenseDialog::changeEvent(QEvent* event)
{
    // The base class handles the event first. Only a language change also resets the texts.
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void NewExpenseDialog::retranslate()
{
    m_heading->setText(t(QStringLiteral("message124")));
    m_title->setLabel(t(QStringLiteral("message127")));
    m_title->setPlaceholderText(t(QStringLiteral("message128")));
    m_amount->setLabel(t(QStringLiteral("message129")));
    m_categoryLabel->setText(t(QStringLiteral("message130")));
    m_note->setLabel(t(QStringLiteral("message131")));
    m_note->setPlaceholderText(t(QStringLiteral("message132")));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_save->setTitle(t(QStringLiteral("message045")));
}
