/*
 * A modal form for a new bill reminder that turns its fields into the JSON object its owner saves,
 * or refuses it when the date is not a day. The constructor sets the field filters, lays out the
 * form, connects Save, Enter and Cancel to save() and close(), translates and starts hidden. The
 * fields get their starting values only in openEmpty(), so the form should be shown through it.
 * save() ignores presses while busy. It emits dateRefused when input() finds no day and
 * saveRequested otherwise. The owner then does the write and marks the wait with setBusy.
 */
#include "features/expenses/ui/NewReminderDialog.h"

#include "app/Translator.h"
#include "features/expenses/ui/ExpenseCategoryPicker.h"
#include "features/products/services/Expiry.h"
#include "shell/kit/AmountText.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

NewReminderDialog::NewReminderDialog(QWidget* host)
    : Modal(host)
    , m_heading(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_title(new Input)
    , m_amount(new Input)
    , m_category(new ExpenseCategoryPicker)
    , m_recurrenceLabel(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_recurrence(new ChoiceButtons)
    , m_date(new Input)
    , m_days(new Input)
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("newReminderDialog"));
    m_title->setObjectName(QStringLiteral("reminderTitle"));
    m_amount->setObjectName(QStringLiteral("reminderAmount"));
    m_recurrence->setObjectName(QStringLiteral("reminderRecurrence"));
    m_date->setObjectName(QStringLiteral("reminderDate"));
    m_days->setObjectName(QStringLiteral("reminderDays"));
    m_save->setObjectName(QStringLiteral("reminderSave"));
    m_cancel->setObjectName(QStringLiteral("reminderCancel"));

    m_amount->setPlaceholderText(QStringLiteral("0"));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    restrictToAmountCharacters(m_amount->lineEdit());
    // Stored values are "once" and "monthly". The second argument is the key of the button's text.
    m_recurrence->addChoice(QStringLiteral("once"), QStringLiteral("exp.once"));
    m_recurrence->addChoice(QStringLiteral("monthly"), QStringLiteral("exp.monthly"));
    connect(m_recurrence, &ChoiceButtons::chosen, m_recurrence, &ChoiceButtons::setCurrent);
    // Only digits and hyphens can be typed, of any length. Whether they form a real day is checked
    // later by parseExpiryInput, not here.
    m_date->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), m_date->lineEdit()));
    m_date->lineEdit()->setInputMethodHints(Qt::ImhPreferNumbers);
    // The placeholder matches the 3 days input() uses when the field is left empty.
    m_days->setPlaceholderText(QStringLiteral("3"));
    // At most two digits, so the warning runs from 0 to 99 days. An empty field is also accepted
    // and falls back to 3.
    m_days->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_days->lineEdit()));
    m_days->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_heading);
    layout->addWidget(m_title);
    layout->addWidget(m_amount);
    layout->addWidget(m_category);
    auto* recurrence = new QVBoxLayout;
    recurrence->setSpacing(Theme::Spacing::xs);
    recurrence->addWidget(m_recurrenceLabel);
    recurrence->addWidget(m_recurrence);
    layout->addLayout(recurrence);
    auto* when = new QHBoxLayout;
    when->setSpacing(Theme::Spacing::sm);
    // The date takes twice the width of the days field in the shared row.
    when->addWidget(m_date, 2);
    when->addWidget(m_days, 1);
    layout->addLayout(when);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    layout->addLayout(buttons);
    setContent(content);

    connect(m_save, &QAbstractButton::clicked, this, &NewReminderDialog::save);
    // Enter in any of the four text fields saves, the same as the button.
    for (Input* field : { m_title, m_amount, m_date, m_days })
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &NewReminderDialog::save);
    connect(m_cancel, &QAbstractButton::clicked, this, &NewReminderDialog::close);
    connect(this, &Modal::closeRequested, this, &NewReminderDialog::close);
    retranslate();
    hide();
}

// Clears every field, resets category and recurrence to "OTHER" and monthly, and ends any earlier
// busy state before showing. Without setBusy(false), a form closed mid-save would reopen with Save
// still loading.
void NewReminderDialog::openEmpty()
{
    m_title->setText(QString());
    m_amount->setText(QString());
    m_date->setText(QString());
    m_days->setText(QString());
    m_category->setCurrent(QStringLiteral("OTHER"));
    m_recurrence->setCurrent(QStringLiteral("monthly"));
    setBusy(false);
    open();
}

void NewReminderDialog::close()
{
    hide();
}

void NewReminderDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setLoading(busy);
    m_cancel->setEnabled(!busy);
}

// The date is parsed first. An unreadable date returns nothing, so no partial object is built. The
// due date goes in as the integer parseExpiryInput gives. The days field is trimmed: empty gives
// 3, "7" gives 7, "00" gives 0. Title and amount follow the expense form: the title untrimmed, an
// unreadable amount as 0.
std::optional<QJsonObject> NewReminderDialog::input() const
{
    const std::optional<qint64> due = parseExpiryInput(m_date->text().trimmed());
    if (!due)
        return std::nullopt;
    const QString days = m_days->text().trimmed();
    return QJsonObject { { QStringLiteral("title"), m_title->text() },
        { QStringLiteral("amount"), amountFromText(m_amount->text()).value_or(0) },
        { QStringLiteral("category"), m_category->current() },
        { QStringLiteral("recurrence"), m_recurrence->current() }, { QStringLiteral("due_date"), *due },
        { QStringLiteral("remind_days_before"), days.isEmpty() ? 3 : days.toInt() } };
}

void NewReminderDialog::save()
{
    // While a save is waiting, Save and Enter do nothing, so the date is not checked again and no
    // second request is sent.
    if (m_busy)
        return;
    const std::optional<QJsonObject> values = input();
    // A bad date is reported by its own signal. The form stays open with its fields as typed.
    if (!values) {
        emit dateRefused();
        return;
    }
    emit saveRequested(*values);
}

void NewReminderDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void NewReminderDialog::retranslate()
{
    m_heading->setText(t(QStringLiteral("exp.addReminder")));
    m_title->setLabel(t(QStringLiteral("message127")));
    m_title->setPlaceholderText(t(QStringLiteral("message128")));
    m_amount->setLabel(t(QStringLiteral("message129")));
    // The texts are set here and again on each language change.
    m_recurrenceLabel->setText(t(QStringLiteral("exp.dueDate")));
    m_date->setLabel(t(QStringLiteral("exp.dueDate")));
    m_date->setPlaceholderText(t(QStringLiteral("product.expiryPlaceholder")));
    m_days->setLabel(t(QStringLiteral("exp.remindBefore")));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_save->setTitle(t(QStringLiteral("message045")));
}
