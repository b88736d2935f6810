#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class Button;
class QVBoxLayout;
class StatCard;
class ThemedLabel;
struct ReportsData;

// The sales tab: revenue and count against the previous period, the average order, the split
// by payment method, the best sellers and the recent sales, each with a delete button.
class SalesReportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SalesReportPanel(QWidget* parent = nullptr);

    void display(const ReportsData& data, bool hidden);

    StatCard* revenueCard() const { return m_revenue; }
    StatCard* countCard() const { return m_count; }
    StatCard* averageCard() const { return m_average; }
    QStringList methodRows() const;
    QStringList topProductRows() const;
    QStringList recentRows() const;
    QList<Button*> deleteButtons() const;

signals:
    void deleteRequested(const QJsonObject& sale);

private:
    void retranslate();

    StatCard* m_revenue;
    StatCard* m_count;
    StatCard* m_average;
    ThemedLabel* m_methodTitle;
    QVBoxLayout* m_methods;
    ThemedLabel* m_methodNote;
    ThemedLabel* m_topTitle;
    QVBoxLayout* m_top;
    ThemedLabel* m_recentTitle;
    QVBoxLayout* m_recent;
};
