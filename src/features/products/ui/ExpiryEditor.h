#pragma once

#include <QDate>
#include <QWidget>

class Button;
class ChipButton;
class Input;
class QAbstractButton;
class QGridLayout;
class ThemedLabel;

// The expiry date of a product: a typed DD/MM/YYYY field, a month calendar whose weeks start on
// Sunday, and a duration picker that adds months or years to a start date.
class ExpiryEditor : public QWidget
{
    Q_OBJECT
public:
    explicit ExpiryEditor(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    Input* dateInput() const { return m_date; }
    Button* calendarButton() const { return m_calendarButton; }
    Button* durationButton() const { return m_durationButton; }
    Input* startInput() const { return m_start; }
    Input* countInput() const { return m_count; }
    Button* yearsButton(int years) const { return years == 1 ? m_oneYear : m_twoYears; }
    ChipButton* monthsChip() const { return m_months; }
    ChipButton* yearsChip() const { return m_years; }
    Button* applyButton() const { return m_apply; }
    QWidget* calendarPanel() const { return m_calendar; }
    QDate shownMonth() const { return m_month; }
    // The calendar's button for that day of the shown month, or null.
    QAbstractButton* dayButton(int day) const;

    void showCalendar();
    void showDuration();
    void showMonth(const QDate& firstOfMonth);

signals:
    void textChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void validateDate();
    void rebuildDays();
    void updateApply();
    std::optional<qint64> durationResult() const;
    QDate typedOrToday() const;

    Input* m_date;
    Button* m_calendarButton;
    Button* m_durationButton;
    QWidget* m_calendar;
    ThemedLabel* m_monthTitle;
    Button* m_previous;
    Button* m_next;
    QGridLayout* m_days;
    QDate m_month;
    QWidget* m_duration;
    Input* m_start;
    Button* m_oneYear;
    Button* m_twoYears;
    Input* m_count;
    ChipButton* m_months;
    ChipButton* m_years;
    Button* m_apply;
};
