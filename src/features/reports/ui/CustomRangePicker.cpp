/*
 * Edits a start and an end instant, in milliseconds since the epoch, through two field buttons
 * that open one shared editor: a month calendar plus hour and minute steppers. Every change goes
 * through setOpenValue or setRange and ends in showValues. That call rewrites the button titles,
 * the invalid notice and Apply's enabled state, and while a field is open it also sets the
 * calendar's selection and page. m_open names the field the editor writes to, and openField saves
 * both values so cancel can restore them. Apply emits applied only for a valid range, and Escape
 * from the widget or the calendar closes the field but keeps its edits.
 */
#include "features/reports/ui/CustomRangePicker.h"

#include "app/Clock.h"
#include "app/DateFormat.h"
#include "app/DisplayLocale.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/ThemeNotifier.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Builds the small-size button used for the month arrows, the steppers and Cancel; the variant
// defaults to Secondary, so Cancel passes Ghost.
Button* pickerButton(const QString& title, Button::Variant variant = Button::Variant::Secondary)
{
    auto* button = new Button(title, variant);
    button->setSize(Button::Size::Small);
    return button;
}

} // namespace

// The widgets are created in the initialiser list and laid out here. closeField hides m_editor, so
// buildEditor must run before retranslate and startFresh. retranslate fills every text and calls
// showValues on the zero-initialised range, and startFresh then replaces that range with the
// default span ending now.
CustomRangePicker::CustomRangePicker(QWidget* parent)
    : QWidget(parent)
    , m_startLabel(ThemedLabel::hint())
    , m_endLabel(ThemedLabel::hint())
    , m_startButton(new Button(QString(), Button::Variant::Secondary))
    , m_endButton(new Button(QString(), Button::Variant::Secondary))
    , m_previousMonth(pickerButton(QString()))
    , m_nextMonth(pickerButton(QString()))
    , m_monthTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Centre))
    , m_calendar(new QCalendarWidget)
    , m_hoursLabel(ThemedLabel::hint())
    , m_minutesLabel(ThemedLabel::hint())
    , m_hourDown(pickerButton(QStringLiteral("−")))
    , m_hourUp(pickerButton(QStringLiteral("+")))
    , m_minuteDown(pickerButton(QStringLiteral("−")))
    , m_minuteUp(pickerButton(QStringLiteral("+")))
    , m_cancel(pickerButton(QString(), Button::Variant::Ghost))
    , m_invalid(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::danger, ThemedLabel::Placement::Start))
    , m_apply(new Button(QString(), Button::Variant::Primary))
{
    // The object names let these parts be found by name, for example through findChild.
    setObjectName(QStringLiteral("customRangePicker"));
    m_startButton->setObjectName(QStringLiteral("customStart"));
    m_endButton->setObjectName(QStringLiteral("customEnd"));
    m_apply->setObjectName(QStringLiteral("customApply"));
    m_cancel->setObjectName(QStringLiteral("customCancel"));
    m_invalid->setObjectName(QStringLiteral("customInvalid"));

    // Row 0 holds the two captions and row 1 the two field buttons, with start in column 0 and end
    // in column 1.
    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(Theme::Spacing::sm);
    fields->setVerticalSpacing(Theme::Spacing::xs);
    fields->addWidget(m_startLabel, 0, 0);
    fields->addWidget(m_endLabel, 0, 1);
    fields->addWidget(m_startButton, 1, 0);
    fields->addWidget(m_endButton, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addLayout(fields);
    // The editor sits between the fields and the invalid notice and stays hidden until a field
    // opens.
    m_editor = buildEditor();
    layout->addWidget(m_editor);
    layout->addWidget(m_invalid);
    layout->addWidget(m_apply);

    connect(m_startButton, &QAbstractButton::clicked, this, [this] { openField(Field::Start); });
    connect(m_endButton, &QAbstractButton::clicked, this, [this] { openField(Field::End); });
    // The validity check repeats the rule behind Apply's enabled state, so the signal never
    // carries a start after the end. The field is closed before emitting, so a receiver already
    // sees the editor hidden.
    connect(m_apply, &QAbstractButton::clicked, this, [this] {
        if (!isValid())
            return;
        closeField();
        emit applied(m_start, m_end);
    });
    // Cancel restores the values saved when the field opened and does nothing if no field is open.
    connect(m_cancel, &QAbstractButton::clicked, this, &CustomRangePicker::cancel);

    retranslate();
    startFresh();
}

QWidget* CustomRangePicker::buildEditor()
{
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("customEditor"));
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::sm);

    // The arrows point the way the month pages turn in the reading direction.
    m_previousMonth->setObjectName(QStringLiteral("customPreviousMonth"));
    m_nextMonth->setObjectName(QStringLiteral("customNextMonth"));
    auto* header = new QHBoxLayout;
    header->addWidget(m_previousMonth);
    header->addWidget(m_monthTitle, 1);
    header->addWidget(m_nextMonth);
    column->addLayout(header);

    // The built-in navigation bar is replaced by the custom header, so the month buttons and
    // m_monthTitle turn and name the page.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    // Fridays and Saturdays are working days in a shop: no weekend colour.
    QTextCharFormat plain;
    // The text colour is read from the palette once, when the editor is built.
    plain.setForeground(palette().color(QPalette::Text));
    m_calendar->setWeekdayTextFormat(Qt::Saturday, plain);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, plain);
    column->addWidget(m_calendar);
    // Both the calendar's inner item view and the calendar itself are filtered, so Escape is
    // caught whichever of them receives the key.
    if (auto* view = m_calendar->findChild<QAbstractItemView*>())
        view->installEventFilter(this);
    m_calendar->installEventFilter(this);

    // Column 0 holds the captions and takes the spare width, which pushes each minus and plus pair
    // to the trailing edge.
    auto* steppers = new QGridLayout;
    steppers->addWidget(m_hoursLabel, 0, 0);
    steppers->addWidget(m_hourDown, 0, 1);
    steppers->addWidget(m_hourUp, 0, 2);
    steppers->addWidget(m_minutesLabel, 1, 0);
    steppers->addWidget(m_minuteDown, 1, 1);
    steppers->addWidget(m_minuteUp, 1, 2);
    steppers->setColumnStretch(0, 1);
    column->addLayout(steppers);
    column->addWidget(m_cancel, 0, Qt::AlignTrailing);

    connect(m_previousMonth, &QAbstractButton::clicked, m_calendar, &QCalendarWidget::showPreviousMonth);
    connect(m_nextMonth, &QAbstractButton::clicked, m_calendar, &QCalendarWidget::showNextMonth);
    // currentPageChanged keeps the title in step when the page turns by the arrows or the
    // keyboard.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &CustomRangePicker::showCalendarPage);
    connect(m_calendar, &QCalendarWidget::clicked, this, &CustomRangePicker::chooseDay);
    // A programmatic selection in showValues also raises selectionChanged. m_syncingCalendar stops
    // that echo, which would otherwise rebuild the value through chooseDay and drop its seconds:
    // opening a field that holds 10:15:42 would turn it into 10:15:00. A user click fires both
    // clicked and selectionChanged, and the second chooseDay gives the same result as the first.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_syncingCalendar)
            chooseDay(m_calendar->selectedDate());
    });
    // Each stepper moves only the open field by a whole hour or minute, with no clamping. Stepping
    // can therefore cross midnight, change the day, or put the start after the end, in which case
    // isValid disables Apply.
    connect(m_hourDown, &QAbstractButton::clicked, this, [this] { setOpenValue(openValue() - hourMs); });
    connect(m_hourUp, &QAbstractButton::clicked, this, [this] { setOpenValue(openValue() + hourMs); });
    connect(m_minuteDown, &QAbstractButton::clicked, this, [this] { setOpenValue(openValue() - minuteMs); });
    connect(m_minuteUp, &QAbstractButton::clicked, this, [this] { setOpenValue(openValue() + minuteMs); });
    editor->hide();
    return editor;
}

void CustomRangePicker::startFresh()
{
    const qint64 now = Clock::nowMs();
    setRange(now - defaultSpanMs, now);
}

// Closes any open field first, so a later Cancel has nothing to restore and cannot bring back
// values from before this call. The values are stored as given; an end before the start simply
// shows the invalid notice.
void CustomRangePicker::setRange(qint64 start, qint64 end)
{
    closeField();
    m_start = start;
    m_end = end;
    showValues();
}

void CustomRangePicker::openField(Field field)
{
    // Passing None, or the field that is already open, closes the editor; closing keeps the edited
    // values.
    if (field == Field::None || field == m_open) {
        closeField();
        return;
    }
    m_open = field;
    // The values are saved again on every open, including a direct switch from Start to End, so
    // Cancel returns to the values at the latest switch rather than at the first opening.
    m_savedStart = m_start;
    m_savedEnd = m_end;
    m_editor->show();
    showValues();
    // Focus moves to the calendar so arrow keys and Escape act on it at once.
    m_calendar->setFocus(Qt::OtherFocusReason);
}

void CustomRangePicker::closeField()
{
    // Closing keeps whatever was edited; only cancel restores the saved values.
    m_open = Field::None;
    m_editor->hide();
    showValues();
}

void CustomRangePicker::cancel()
{
    if (m_open == Field::None)
        return;
    m_start = m_savedStart;
    m_end = m_savedEnd;
    closeField();
}

// Returns a reference so callers can write the open field in place. With no field open it refers
// to m_start, which is why setOpenValue checks for None first.
qint64& CustomRangePicker::openValue()
{
    return m_open == Field::End ? m_end : m_start;
}

void CustomRangePicker::setOpenValue(qint64 value)
{
    if (m_open == Field::None)
        return;
    openValue() = value;
    showValues();
}

void CustomRangePicker::chooseDay(const QDate& day)
{
    if (m_open == Field::None || !day.isValid())
        return;
    // Keeps the hour and minute of the open value, in local time, and moves them to the chosen
    // day; seconds and milliseconds are dropped. For example, 14:37:12 on the 3rd followed by a
    // click on the 10th gives 14:37:00 on the 10th.
    const QTime time = QDateTime::fromMSecsSinceEpoch(openValue()).time();
    setOpenValue(QDateTime(day, QTime(time.hour(), time.minute())).toMSecsSinceEpoch());
}

void CustomRangePicker::showValues()
{
    m_startButton->setTitle(fieldText(Field::Start));
    m_endButton->setTitle(fieldText(Field::End));
    // The open field's button is drawn as Primary to mark which end the editor is changing.
    m_startButton->setVariant(m_open == Field::Start ? Button::Variant::Primary : Button::Variant::Secondary);
    m_endButton->setVariant(m_open == Field::End ? Button::Variant::Primary : Button::Variant::Secondary);
    m_invalid->setVisible(!isValid());
    m_apply->setEnabled(isValid());
    // With no field open the calendar is hidden, so it is not synchronised.
    if (m_open == Field::None)
        return;
    const QDate day = QDateTime::fromMSecsSinceEpoch(openValue()).date();
    // The selection is set before the page so the shown month is the value's month.
    // showCalendarPage is called directly because currentPageChanged fires only when the page
    // really changes, and a retranslate must still refresh the title.
    m_syncingCalendar = true;
    m_calendar->setSelectedDate(day);
    m_calendar->setCurrentPage(day.year(), day.month());
    m_syncingCalendar = false;
    showCalendarPage();
}

void CustomRangePicker::showCalendarPage()
{
    // The first day of the shown month stands for the whole page, and the title uses the display
    // locale's month name and year.
    const QDate first(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    m_monthTitle->setText(displayLocale().toString(first, QStringLiteral("MMMM yyyy")));
}

bool CustomRangePicker::showsInvalid() const
{
    // isHidden reads the widget's own flag, so the answer holds even while the picker itself is
    // not on screen.
    return !m_invalid->isHidden();
}

QString CustomRangePicker::calendarTitle() const
{
    return m_monthTitle->text();
}

QString CustomRangePicker::fieldText(Field field) const
{
    return formatDateTime(field == Field::End ? m_end : m_start);
}

// Maps a signed step to its button: hourMs to hour plus, -hourMs to hour minus, and the same
// pattern for minuteMs. Any other step gives nullptr.
Button* CustomRangePicker::stepButton(qint64 step) const
{
    if (step == hourMs)
        return m_hourUp;
    if (step == -hourMs)
        return m_hourDown;
    if (step == minuteMs)
        return m_minuteUp;
    if (step == -minuteMs)
        return m_minuteDown;
    return nullptr;
}

void CustomRangePicker::keyPressEvent(QKeyEvent* event)
{
    // Escape while a field is open closes it and keeps its edits; any other key goes to QWidget's
    // handler.
    if (event->key() == Qt::Key_Escape && m_open != Field::None) {
        closeField();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CustomRangePicker::eventFilter(QObject* watched, QEvent* event)
{
    // Escape inside the calendar is the back key: it closes the open field.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && m_open != Field::None) {
        closeField();
        return true;
    }
    // Every other event passes on unchanged.
    return QWidget::eventFilter(watched, event);
}

void CustomRangePicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A layout-direction change also needs retranslate, because the month arrow glyphs swap
    // between directions.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        retranslate();
}

void CustomRangePicker::retranslate()
{
    m_calendar->setLocale(displayLocale());
    // The locale would start Algerian weeks on Saturday; the shop's weeks start on Sunday.
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    // In right-to-left layouts the previous-month button shows › and the next-month button shows
    // ‹.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_previousMonth->setTitle(rightToLeft ? QStringLiteral("›") : QStringLiteral("‹"));
    m_nextMonth->setTitle(rightToLeft ? QStringLiteral("‹") : QStringLiteral("›"));
    m_startLabel->setText(t(QStringLiteral("reports.customStart")));
    m_endLabel->setText(t(QStringLiteral("reports.customEnd")));
    m_hoursLabel->setText(t(QStringLiteral("reports.hours")));
    m_minutesLabel->setText(t(QStringLiteral("reports.minutes")));
    m_cancel->setTitle(t(QStringLiteral("reports.customCancel")));
    m_invalid->setText(t(QStringLiteral("reports.customInvalid")));
    m_apply->setTitle(t(QStringLiteral("reports.customApply")));
    // Ends with showValues so the field titles and the calendar title follow the new locale.
    showValues();
}
