#pragma once

#include "app/LatestRequest.h"
#include "features/reports/services/DataPeriodMonths.h"

#include <QList>
#include <QWidget>

class Button;
class Card;
class ChipButton;
class LoadingState;
class ProtectedServices;
class QHBoxLayout;
class QStackedWidget;
class ThemedLabel;
class TickOption;

// Thinning the history out: the clean-up of one past month (its invoices and/or its drawer log,
// balances untouched) and the full purge of sales, expenses and customer balances. Every button
// is disabled while a run is in progress; the options are unticked after each run.
class DataPeriodScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DataPeriodScreen(ProtectedServices& services, QWidget* parent = nullptr);

    void reload();

    const QList<DataPeriodMonths::Month>& months() const { return m_months; }
    QList<ChipButton*> monthChips() const { return m_chips; }
    QString chosenMonthKey() const;
    bool showsMonthCard() const;
    TickOption* monthInvoicesOption() const { return m_monthInvoices; }
    TickOption* monthLogOption() const { return m_monthLog; }
    TickOption* salesOption() const { return m_sales; }
    TickOption* expensesOption() const { return m_expenses; }
    TickOption* debtsOption() const { return m_debts; }
    Button* monthConfirmButton() const { return m_monthConfirm; }
    Button* purgeConfirmButton() const { return m_purgeConfirm; }
    bool isRunning() const { return m_running; }

signals:
    void loaded();
    // A clean-up or purge ended, done or failed.
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    Card* buildMonthCard();
    Card* buildPurgeCard();
    void showMonths();
    void chooseMonth(int index);
    void updateButtons();
    void confirmMonthCleanUp();
    void confirmFullPurge();
    void runMonthCleanUp(const DataPeriodMonths::Month& month, bool invoices, bool log);
    void runFullPurge(bool sales, bool expenses, bool debts);
    void finishRun(const std::exception_ptr& failure);
    void setRunning(bool running);
    void retranslate();

    ProtectedServices& m_services;
    QStackedWidget* m_states;
    LoadingState* m_loadingState;
    QWidget* m_content;
    Card* m_monthCard;
    ThemedLabel* m_monthTitle;
    ThemedLabel* m_monthIntro;
    ThemedLabel* m_selectMonth;
    QHBoxLayout* m_chipRow;
    TickOption* m_monthInvoices;
    TickOption* m_monthLog;
    ThemedLabel* m_monthSafe;
    Button* m_monthConfirm;
    ThemedLabel* m_purgeTitle;
    ThemedLabel* m_purgeBody;
    ThemedLabel* m_neverDelete;
    TickOption* m_sales;
    TickOption* m_expenses;
    TickOption* m_debts;
    Button* m_purgeConfirm;
    QList<DataPeriodMonths::Month> m_months;
    QList<ChipButton*> m_chips;
    int m_chosen = -1;
    bool m_running = false;
    bool m_loadedOnce = false;
    LatestRequest m_requests;
};
