#pragma once

#include "shell/kit/Modal.h"

#include <QJsonObject>

#include <optional>

class Button;
class ChoiceButtons;
class ExpenseCategoryPicker;
class Input;
class ThemedLabel;

// The new-reminder form, empty each time it opens: title, amount, category, once or monthly
// (monthly at first), the due date as year-month-day and the days of warning (3 when empty).
class NewReminderDialog : public Modal
{
    Q_OBJECT
public:
    explicit NewReminderDialog(QWidget* host);

    void openEmpty();
    void close();
    void setBusy(bool busy);
    // What the fields hold, as createReminder takes it; nothing when the date is not a real day.
    std::optional<QJsonObject> input() const;

    Input* titleInput() const { return m_title; }
    Input* amountInput() const { return m_amount; }
    ExpenseCategoryPicker* categoryPicker() const { return m_category; }
    ChoiceButtons* recurrenceChoice() const { return m_recurrence; }
    Input* dateInput() const { return m_date; }
    Input* daysInput() const { return m_days; }
    Button* saveButton() const { return m_save; }

signals:
    void saveRequested(const QJsonObject& input);
    // The date does not read as a day.
    void dateRefused();

protected:
    void changeEvent(QEvent* event) override;

private:
    void save();
    void retranslate();

    ThemedLabel* m_heading;
    Input* m_title;
    Input* m_amount;
    ExpenseCategoryPicker* m_category;
    ThemedLabel* m_recurrenceLabel;
    ChoiceButtons* m_recurrence;
    Input* m_date;
    Input* m_days;
    Button* m_cancel;
    Button* m_save;
    bool m_busy = false;
};
