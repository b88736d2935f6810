#pragma once

#include <QWidget>

class Button;
class QCalendarWidget;
class ThemedLabel;

// The two ends of a custom period, each a date and a time to the minute. Opening an end shows a
// month calendar (weeks from Sunday) and hour and minute steppers for it; Cancel puts both ends
// back as they were when it was opened. Apply is refused while the start is after the end.
class CustomRangePicker : public QWidget
{
    Q_OBJECT
public:
    enum class Field
    {
        None,
        Start,
        End
    };

    static constexpr qint64 hourMs = 3600000;
    static constexpr qint64 minuteMs = 60000;
    static constexpr qint64 defaultSpanMs = 604800000;

    explicit CustomRangePicker(QWidget* parent = nullptr);

    // The last seven days up to now, for a first choice.
    void startFresh();
    void setRange(qint64 start, qint64 end);
    qint64 start() const { return m_start; }
    qint64 end() const { return m_end; }

    void openField(Field field);
    Field openedField() const { return m_open; }
    void closeField();
    void cancel();

    bool isValid() const { return m_start <= m_end; }
    bool showsInvalid() const;
    QString calendarTitle() const;
    QString fieldText(Field field) const;

    Button* startButton() const { return m_startButton; }
    Button* endButton() const { return m_endButton; }
    Button* applyButton() const { return m_apply; }
    Button* cancelButton() const { return m_cancel; }
    Button* previousMonthButton() const { return m_previousMonth; }
    Button* nextMonthButton() const { return m_nextMonth; }
    Button* stepButton(qint64 step) const;
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    void applied(qint64 start, qint64 end);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildEditor();
    qint64& openValue();
    void setOpenValue(qint64 value);
    void chooseDay(const QDate& day);
    void showValues();
    void showCalendarPage();
    void retranslate();

    qint64 m_start = 0;
    qint64 m_end = 0;
    qint64 m_savedStart = 0;
    qint64 m_savedEnd = 0;
    Field m_open = Field::None;
    bool m_syncingCalendar = false;

    ThemedLabel* m_startLabel;
    ThemedLabel* m_endLabel;
    Button* m_startButton;
    Button* m_endButton;
    QWidget* m_editor;
    Button* m_previousMonth;
    Button* m_nextMonth;
    ThemedLabel* m_monthTitle;
    QCalendarWidget* m_calendar;
    ThemedLabel* m_hoursLabel;
    ThemedLabel* m_minutesLabel;
    Button* m_hourDown;
    Button* m_hourUp;
    Button* m_minuteDown;
    Button* m_minuteUp;
    Button* m_cancel;
    ThemedLabel* m_invalid;
    Button* m_apply;
};
