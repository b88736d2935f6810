#pragma once

#include <QWidget>

class QVBoxLayout;
class StatCard;
class ThemedLabel;
struct ReportsData;

// The debts tab: what every customer still owes today, whatever the period, and each debtor.
class DebtReportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DebtReportPanel(QWidget* parent = nullptr);

    void display(const ReportsData& data, bool hidden);

    StatCard* totalCard() const { return m_total; }
    QStringList debtorRows() const;

private:
    void retranslate();

    StatCard* m_total;
    ThemedLabel* m_debtorsTitle;
    QVBoxLayout* m_debtors;
};
