#pragma once

#include <QWidget>

class BarChart;
class Card;
class QVBoxLayout;
class StatCard;
class ThemedLabel;
struct ReportsData;

// The stock tab: today's stock whatever the period: its value at cost and at selling price,
// the product counts, the most valuable stocked products as bars and rows, and stock by unit.
// Counts of products and units are never masked.
class StockReportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StockReportPanel(QWidget* parent = nullptr);

    void display(const ReportsData& data, bool hidden);

    StatCard* valueCard() const { return m_value; }
    StatCard* productsCard() const { return m_products; }
    StatCard* lowCard() const { return m_low; }
    StatCard* outCard() const { return m_out; }
    StatCard* unitsCard() const { return m_units; }
    StatCard* retailCard() const { return m_retail; }
    StatCard* potentialCard() const { return m_potential; }
    BarChart* topChart() const { return m_chart; }
    bool showsTopStocked() const;
    QStringList topRows() const;
    QStringList unitRows() const;

private:
    void retranslate();

    ThemedLabel* m_hint;
    StatCard* m_value;
    StatCard* m_products;
    StatCard* m_low;
    StatCard* m_out;
    StatCard* m_units;
    StatCard* m_retail;
    StatCard* m_potential;
    Card* m_topCard;
    ThemedLabel* m_topTitle;
    BarChart* m_chart;
    QVBoxLayout* m_top;
    Card* m_unitCard;
    ThemedLabel* m_unitTitle;
    QVBoxLayout* m_unitsList;
};
