/*
 * Edits a product's expiry as DD/MM/YYYY text in one field, with two panels that fill it in: a
 * month calendar and a form adding a count of months or years to a start date. The field is the
 * only output: setText, day clicks and the apply button all write it, and its textChanged handler
 * revalidates and re-emits each change. Opening one panel hides the other, and both start from the
 * typed date or, if it does not parse, from Clock's current time. Parsing, formatting and month
 * arithmetic come from the Expiry service functions.
 */
#include "features/products/ui/ExpiryEditor.h"

#include "app/Clock.h"
#include "app/Translator.h"
#include "features/products/services/Expiry.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

void keepDraft(QLineEdit* edit)
{
    // textEdited fires only for user edits, so rewriting the text to expiryDraft's form does not
    // call this again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString draft = expiryDraft(text);
        if (draft != text)
            edit->setText(draft);
    });
}

QDate dateOf(qint64 ms)
{
    // The date in local time, which fromMSecsSinceEpoch uses by default.
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

} // namespace

ExpiryEditor::ExpiryEditor(QWidget* parent)
    : QWidget(parent)
    , m_date(new Input)
    , m_calendarButton(new Button(QString(), Button::Variant::Secondary))
    , m_durationButton(new Button(QString(), Button::Variant::Secondary))
    , m_calendar(new QWidget)
    , m_monthTitle(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Centre))
    , m_previous(new Button(QString(), Button::Variant::Ghost))
    , m_next(new Button(QString(), Button::Variant::Ghost))
    , m_days(new QGridLayout)
    , m_duration(new QWidget)
    , m_start(new Input)
    , m_oneYear(new Button(QString(), Button::Variant::Secondary))
    , m_twoYears(new Button(QString(), Button::Variant::Secondary))
    , m_count(new Input)
    , m_months(new ChipButton)
    , m_years(new ChipButton)
    , m_apply(new Button(QString(), Button::Variant::Primary))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::xs);
    m_date->setPlaceholderText(QStringLiteral("DD/MM/YYYY"));
    layout->addWidget(m_date);
    auto* buttons = new QHBoxLayout;
    for (Button* button : { m_calendarButton, m_durationButton }) {
        button->setSize(Button::Size::Small);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* calendarLayout = new QVBoxLayout(m_calendar);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(m_previous);
    monthRow->addWidget(m_monthTitle, 1);
    monthRow->addWidget(m_next);
    calendarLayout->addLayout(monthRow);
    m_days->setSpacing(2);
    calendarLayout->addLayout(m_days);
    m_calendar->hide();
    layout->addWidget(m_calendar);

    auto* durationLayout = new QVBoxLayout(m_duration);
    durationLayout->setContentsMargins(0, 0, 0, 0);
    m_start->setPlaceholderText(QStringLiteral("DD/MM/YYYY"));
    durationLayout->addWidget(m_start);
    auto* quick = new QHBoxLayout;
    quick->addWidget(m_oneYear);
    quick->addWidget(m_twoYears);
    quick->addStretch(1);
    durationLayout->addLayout(quick);
    auto* countRow = new QHBoxLayout;
    // Up to four digits, so at most 9999; empty text passes here and durationResult then rejects
    // it because toInt fails.
    m_count->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_count));
    countRow->addWidget(m_count, 1);
    countRow->addWidget(m_months);
    countRow->addWidget(m_years);
    durationLayout->addLayout(countRow);
    durationLayout->addWidget(m_apply);
    m_duration->hide();
    layout->addWidget(m_duration);
    // Months is the starting unit.
    m_months->setChecked(true);

    keepDraft(m_date->lineEdit());
    keepDraft(m_start->lineEdit());
    // textChanged also fires for setText, so validation and the public signal follow every change.
    connect(m_date->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        validateDate();
        emit textChanged(text);
    });
    connect(m_calendarButton, &QAbstractButton::clicked, this, &ExpiryEditor::showCalendar);
    connect(m_durationButton, &QAbstractButton::clicked, this, &ExpiryEditor::showDuration);
    // m_month is always a first of month, so stepping never clamps a day.
    connect(m_previous, &QAbstractButton::clicked, this, [this] { showMonth(m_month.addMonths(-1)); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { showMonth(m_month.addMonths(1)); });
    // Setting the count already refreshes the apply button through textChanged, but with the old
    // unit; the last call refreshes it after the unit switch.
    const auto chooseYears = [this](int years) {
        m_count->setText(QString::number(years));
        m_years->setChecked(true);
        m_months->setChecked(false);
        updateApply();
    };
    connect(m_oneYear, &QAbstractButton::clicked, this, [chooseYears] { chooseYears(1); });
    connect(m_twoYears, &QAbstractButton::clicked, this, [chooseYears] { chooseYears(2); });
    // Both states are set explicitly so exactly one of the two unit chips stays checked, whatever
    // the click did.
    connect(m_months, &QAbstractButton::clicked, this, [this] {
        m_months->setChecked(true);
        m_years->setChecked(false);
        updateApply();
    });
    connect(m_years, &QAbstractButton::clicked, this, [this] {
        m_years->setChecked(true);
        m_months->setChecked(false);
        updateApply();
    });
    connect(m_start->lineEdit(), &QLineEdit::textChanged, this, &ExpiryEditor::updateApply);
    connect(m_count->lineEdit(), &QLineEdit::textChanged, this, &ExpiryEditor::updateApply);
    connect(m_apply, &QAbstractButton::clicked, this, [this] {
        // Nothing happens while the duration does not resolve.
        if (const auto result = durationResult()) {
            setText(formatExpiryDate(*result));
            m_duration->hide();
        }
    });
    retranslate();
}

QString ExpiryEditor::text() const
{
    return m_date->text();
}

void ExpiryEditor::setText(const QString& text)
{
    m_date->setText(text);
    validateDate();
}

QAbstractButton* ExpiryEditor::dayButton(int day) const
{
    // Returns the first chip whose day property matches; null for a day outside the shown month or
    // before the calendar is first built.
    for (auto* button : m_calendar->findChildren<ChipButton*>()) {
        if (button->property("day").toInt() == day)
            return button;
    }
    return nullptr;
}

void ExpiryEditor::showCalendar()
{
    m_duration->hide();
    const QDate start = typedOrToday();
    // Opens on the month of the typed date, or today's month.
    showMonth(QDate(start.year(), start.month(), 1));
    m_calendar->setVisible(true);
}

void ExpiryEditor::showDuration()
{
    m_calendar->hide();
    // updateApply is also called directly, since an unchanged start text emits no textChanged.
    m_start->setText(formatExpiryDate(typedOrToday().startOfDay().toMSecsSinceEpoch()));
    m_duration->setVisible(true);
    updateApply();
}

void ExpiryEditor::showMonth(const QDate& firstOfMonth)
{
    // Normalised to day 1, whatever day is passed.
    m_month = QDate(firstOfMonth.year(), firstOfMonth.month(), 1);
    rebuildDays();
}

void ExpiryEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ExpiryEditor::retranslate()
{
    m_date->setLabel(t(QStringLiteral("product.expiry")));
    m_calendarButton->setTitle(t(QStringLiteral("expiry.calendar")));
    m_durationButton->setTitle(t(QStringLiteral("expiry.duration")));
    m_previous->setTitle(t(QStringLiteral("expiry.previous")));
    m_next->setTitle(t(QStringLiteral("expiry.next")));
    m_oneYear->setTitle(t(QStringLiteral("expiry.yearsCount"), { { QStringLiteral("count"), 1 } }));
    m_twoYears->setTitle(t(QStringLiteral("expiry.yearsCount"), { { QStringLiteral("count"), 2 } }));
    m_count->setLabel(t(QStringLiteral("expiry.count")));
    m_months->setText(t(QStringLiteral("expiry.months")));
    m_years->setText(t(QStringLiteral("expiry.years")));
    // Revalidating retranslates a shown error message.
    validateDate();
    updateApply();
    // The calendar is rebuilt for new month and weekday names only once it has been shown, which
    // is when m_month becomes valid.
    if (m_month.isValid())
        rebuildDays();
}

void ExpiryEditor::validateDate()
{
    const QString text = m_date->text().trimmed();
    // An empty field is not an error; only text that fails to parse is.
    m_date->setError(text.isEmpty() || parseExpiryInput(text) ? QString() : t(QStringLiteral("product.expiryInvalid")));
}

void ExpiryEditor::rebuildDays()
{
    clearLayout(m_days);
    const QLocale locale(getLocale());
    m_monthTitle->setText(
        locale.standaloneMonthName(m_month.month()) + QLatin1Char(' ') + QString::number(m_month.year()));
    // Weeks start on Sunday: Qt numbers Sunday 7.
    for (int column = 0; column < 7; ++column) {
        // Column 0 is Sunday (7); columns 1 to 6 are Monday to Saturday.
        const int weekday = column == 0 ? 7 : column;
        auto* name
            = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre);
        name->setText(locale.dayName(weekday, QLocale::ShortFormat));
        m_days->addWidget(name, 0, column);
    }
    // Qt's dayOfWeek runs from Monday 1 to Sunday 7, so % 7 puts Sunday in column 0. A month
    // starting on Wednesday gets offset 3: day 1 lands in column 3, and day 5 (cell 7) starts the
    // next row.
    const int offset = m_month.dayOfWeek() % 7;
    // Parsed once so the chip of the typed date can be checked.
    const std::optional<qint64> typed = parseExpiryInput(m_date->text());
    for (int day = 1; day <= m_month.daysInMonth(); ++day) {
        auto* button = new ChipButton(QString::number(day));
        button->setProperty("day", day);
        const QDate date(m_month.year(), m_month.month(), day);
        button->setChecked(typed && dateOf(*typed) == date);
        connect(button, &QAbstractButton::clicked, this, [this, date] {
            // Writing the field through setText revalidates it and, via textChanged, emits the
            // change.
            setText(formatExpiryDate(date.startOfDay().toMSecsSinceEpoch()));
            m_calendar->hide();
        });
        const int cell = offset + day - 1;
        // Row 0 holds the weekday names, so day rows start at 1.
        m_days->addWidget(button, 1 + cell / 7, cell % 7);
    }
}

std::optional<qint64> ExpiryEditor::durationResult() const
{
    bool ok = false;
    const int count = m_count->text().toInt(&ok);
    // An empty or non-numeric count gives no result.
    if (!ok)
        return std::nullopt;
    // Years count as 12 months each: 2 years asks expiryAfterMonths for 24 months after the start
    // text.
    return expiryAfterMonths(m_start->text(), count * (m_years->isChecked() ? 12 : 1));
}

void ExpiryEditor::updateApply()
{
    const std::optional<qint64> result = durationResult();
    // With no result the button is disabled, and its title shows the invalid-date message instead
    // of a date.
    m_apply->setEnabled(result.has_value());
    m_apply->setTitle(result
            ? t(QStringLiteral("expiry.apply"), { { QStringLiteral("date"), formatExpiryDate(*result) } })
            : t(QStringLiteral("product.expiryInvalid")));
}

QDate ExpiryEditor::typedOrToday() const
{
    const std::optional<qint64> typed = parseExpiryInput(m_date->text());
    // Falls back to the clock when the field is empty or does not parse.
    return dateOf(typed ? *typed : Clock::nowMs());
}
