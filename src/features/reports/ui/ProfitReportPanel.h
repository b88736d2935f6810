#pragma once

#include <QWidget>

class Button;
class QVBoxLayout;
class StatCard;
class ThemedLabel;
struct ReportsData;

// The profit tab: the offers' impact button, gross and net profit (against the previous
// period), the margin, profit by payment method, cost of goods and expenses.
class ProfitReportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ProfitReportPanel(QWidget* parent = nullptr);

    void display(const ReportsData& data, bool hidden);

    Button* offersButton() const { return m_offers; }
    StatCard* grossCard() const { return m_gross; }
    StatCard* netCard() const { return m_net; }
    StatCard* marginCard() const { return m_margin; }
    StatCard* cogsCard() const { return m_cogs; }
    StatCard* expensesCard() const { return m_expenses; }
    QStringList methodRows() const;

signals:
    void offersRequested();

private:
    void retranslate();

    Button* m_offers;
    StatCard* m_gross;
    StatCard* m_net;
    StatCard* m_margin;
    ThemedLabel* m_methodTitle;
    QVBoxLayout* m_methods;
    StatCard* m_cogs;
    StatCard* m_expenses;
};
