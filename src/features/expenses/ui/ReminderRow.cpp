/*
 * One reminder row, built once from the reminder record and the time passed in. The constructor
 * works out the reminder's status, writes a title line and a date line, and lays out the Pay and
 * Delete actions over a hidden pay row. Pay opens that row with cash chosen and emits payRowOpened
 * so the owner can close the others. Confirm emits payRequested with the chosen method, and Delete
 * emits deleteRequested. Both carry the stored record. The owner does the work and reflects the
 * wait through setPaying.
 */
#include "features/expenses/ui/ReminderRow.h"

#include "app/AppConstants.h"
#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "features/expenses/services/ReminderSchedule.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Urgency wins over recurrence. An overdue monthly reminder shows "exp.overdue". A reminder that
// is neither overdue nor due soon shows its recurrence, and any recurrence other than "monthly"
// reads as once.
QString reminderStateKey(const QString& status, const QJsonObject& reminder)
{
    if (status == ReminderSchedule::overdue)
        return QStringLiteral("exp.overdue");
    if (status == ReminderSchedule::dueSoon)
        return QStringLiteral("exp.dueSoon");
    return reminder.value(QStringLiteral("recurrence")).toString() == QLatin1String("monthly")
        ? QStringLiteral("exp.monthly")
        : QStringLiteral("exp.once");
}

// The date line is coloured by the same status: danger for overdue, warning for due soon,
// secondary text otherwise.
Theme::ColorName reminderStateColor(const QString& status)
{
    if (status == ReminderSchedule::overdue)
        return &Theme::Colors::danger;
    if (status == ReminderSchedule::dueSoon)
        return &Theme::Colors::warning;
    return &Theme::Colors::textSecondary;
}

} // namespace

ReminderRow::ReminderRow(const QJsonObject& reminder, qint64 now, QWidget* parent)
    : QWidget(parent)
    , m_reminder(reminder)
    , m_status(ReminderSchedule::reminderStatus(reminder, now))
    , m_pay(new Button(t(QStringLiteral("exp.payNow")), Button::Variant::Secondary))
    , m_delete(new Button(t(QStringLiteral("message019")), Button::Variant::Ghost))
    , m_payRow(new QWidget)
    , m_method(new ChoiceButtons)
    , m_confirmPay(new Button(t(QStringLiteral("exp.payNow")), Button::Variant::Primary))
    , m_cancelPay(new Button(t(QStringLiteral("message044")), Button::Variant::Ghost))
{
    setObjectName(QStringLiteral("reminderRow"));
    m_pay->setObjectName(QStringLiteral("reminderPay"));
    m_delete->setObjectName(QStringLiteral("reminderDelete"));
    m_confirmPay->setObjectName(QStringLiteral("reminderConfirmPay"));
    m_cancelPay->setObjectName(QStringLiteral("reminderCancelPay"));
    m_payRow->setObjectName(QStringLiteral("reminderPayRow"));
    for (Button* button : { m_pay, m_delete, m_confirmPay, m_cancelPay })
        button->setSize(Button::Size::Small);

    // The texts, button titles included, are built in the current language at construction. The
    // row has no retranslation of its own.
    const QString titleLine = reminder.value(QStringLiteral("title")).toString() + QStringLiteral(" · ")
        + formatCurrency(reminder.value(QStringLiteral("amount")).toDouble());
    // JSON holds numbers as doubles, so the due time is read as a double and cast back to
    // milliseconds.
    const QString dateLine = formatDate(qint64(reminder.value(QStringLiteral("due_date")).toDouble()))
        + QStringLiteral(" · ") + t(reminderStateKey(m_status, reminder));
    // The summary is the same two lines the labels show, kept for summaryText().
    m_summary = titleLine + u'\n' + dateLine;

    auto* title = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    title->setText(titleLine);
    auto* date
        = new ThemedLabel(Theme::TextStyle::Caption, reminderStateColor(m_status), ThemedLabel::Placement::Start);
    date->setObjectName(QStringLiteral("reminderDateLine"));
    date->setText(dateLine);

    auto* top = new QHBoxLayout;
    top->setSpacing(Theme::Spacing::sm);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(title);
    texts->addWidget(date);
    top->addLayout(texts, 1);
    top->addWidget(m_pay);
    top->addWidget(m_delete);

    m_method->addChoice(PaymentMethods::Cash, QStringLiteral("cash.cash"));
    m_method->addChoice(PaymentMethods::Card, QStringLiteral("cash.nonCash"));
    // Choosing a method makes it current, so confirm sends the method picked.
    connect(m_method, &ChoiceButtons::chosen, m_method, &ChoiceButtons::setCurrent);
    auto* payLayout = new QHBoxLayout(m_payRow);
    payLayout->setContentsMargins(0, 0, 0, 0);
    payLayout->setSpacing(Theme::Spacing::sm);
    payLayout->addWidget(m_method, 1);
    payLayout->addWidget(m_confirmPay);
    payLayout->addWidget(m_cancelPay);
    m_payRow->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, Theme::Spacing::xs, 0, Theme::Spacing::xs);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addLayout(top);
    layout->addWidget(m_payRow);

    connect(m_pay, &QAbstractButton::clicked, this, &ReminderRow::openPayRow);
    connect(m_cancelPay, &QAbstractButton::clicked, this, &ReminderRow::closePayRow);
    // Confirm sends the stored record as given at construction, with the method current at the
    // time of the click.
    connect(
        m_confirmPay, &QAbstractButton::clicked, this, [this] { emit payRequested(m_reminder, m_method->current()); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(m_reminder); });
}

QString ReminderRow::summaryText() const
{
    return m_summary;
}

void ReminderRow::openPayRow()
{
    // Each opening starts again from cash, whatever was picked the last time.
    m_method->setCurrent(PaymentMethods::Cash);
    m_payRow->show();
    // The signal comes after the row is shown. An owner closing the other rows still sees this one
    // as open.
    emit payRowOpened(this);
    // Focus goes to the cash button so a keyboard user lands in the choice just opened.
    m_method->button(PaymentMethods::Cash)->setFocus();
}

void ReminderRow::closePayRow()
{
    m_payRow->hide();
}

bool ReminderRow::isPayRowOpen() const
{
    // Visibility is judged relative to the row itself, so a row that is itself hidden or off
    // screen still reports an open pay row.
    return m_payRow->isVisibleTo(this);
}

void ReminderRow::setPaying(bool paying)
{
    // Only Cancel is disabled while paying. Confirm shows the loading state.
    m_confirmPay->setLoading(paying);
    m_cancelPay->setEnabled(!paying);
}
