#pragma once

#include "app/LatestRequest.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class EmptyState;
class ExpenseCard;
class LoadingState;
class NewExpenseDialog;
class NewReminderDialog;
class ProtectedServices;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ReminderRow;
class ThemedLabel;

// The shop's expenses: the all-time total, the reminders of bills to come (paid from here, in
// cash or not), and every expense, newest first. Reloaded whenever it is shown and after every
// change. A long history is laid out as it is scrolled to, a page of cards at a time.
class ExpensesScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cardsPerPage = 40;

    explicit ExpensesScreen(ProtectedServices& services, QWidget* parent = nullptr);
    ~ExpensesScreen() override;

    void reload();

    QString totalText() const;
    Button* addExpenseButton() const { return m_addExpense; }
    Button* addReminderButton() const { return m_addReminder; }
    NewExpenseDialog* expenseDialog() const { return m_expenseDialog; }
    NewReminderDialog* reminderDialog() const { return m_reminderDialog; }
    QList<ReminderRow*> reminderRows() const;
    QList<ExpenseCard*> expenseCards() const;
    int expenseCount() const { return int(m_expenses.size()); }
    bool isLoading() const { return m_loading; }
    bool showsError() const;
    QString errorText() const;
    bool showsNoReminders() const;
    bool showsNoExpenses() const;
    // Lays out the next `count` cards, as scrolling to the end does.
    void showMoreExpenses(int count = cardsPerPage);

    // The screenshot tour: "expense" and "reminder" open the dialogs, "pay" opens the first
    // reminder's pay row, "done" closes them all.
    Q_INVOKABLE bool isReadyForScreenshot() const { return m_loadedOnce && !m_loading; }
    Q_INVOKABLE void stageForScreenshot(const QString& what);

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    void display();
    void displayReminders();
    void fillVisibleArea();
    void createExpense(const QJsonObject& input);
    void createReminder(const QJsonObject& input);
    void keepOnePayRowOpen(ReminderRow* opened);
    void payReminder(ReminderRow* row, const QJsonObject& reminder, const QString& method);
    void confirmDeleteReminder(const QJsonObject& reminder);
    void confirmDeleteExpense(const QJsonObject& expense);
    void retranslate();

    ProtectedServices& m_services;
    QStackedWidget* m_states;
    LoadingState* m_loadingState;
    EmptyState* m_errorState;
    QScrollArea* m_content;
    ThemedLabel* m_totalTitle;
    ThemedLabel* m_total;
    Button* m_addExpense;
    Button* m_addReminder;
    ThemedLabel* m_remindersTitle;
    ThemedLabel* m_noReminders;
    QVBoxLayout* m_reminders;
    EmptyState* m_noExpenses;
    QVBoxLayout* m_list;
    QPointer<NewExpenseDialog> m_expenseDialog; // live on the window, go with the screen
    QPointer<NewReminderDialog> m_reminderDialog;
    QJsonArray m_expenses;
    QJsonArray m_reminderRecords;
    double m_totalValue = 0;
    int m_shown = 0;
    bool m_loading = false;
    bool m_loadedOnce = false;
    bool m_paying = false;
    LatestRequest m_requests;
};
