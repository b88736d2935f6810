#pragma once

#include "app/LatestRequest.h"
#include "features/reports/ui/ReportsData.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class Button;
class Card;
class ChoiceButtons;
class CustomRangePicker;
class DebtReportPanel;
class EmptyState;
class LoadingState;
class OfferImpactDialog;
class Preferences;
class ProfitReportPanel;
class ProtectedServices;
class QScrollArea;
class QStackedWidget;
class SalesReportPanel;
class StockReportPanel;
class ThemedLabel;
class TrendChart;

// The detailed reports: four tabs (sales, profit, customer debts, stock) over one of ten periods,
// a custom one picked to the minute. Every load asks for the seven reports at once and is
// numbered: an answer for an older load, or one arriving after the screen was left, is dropped.
class ReportsScreen : public QWidget
{
    Q_OBJECT
public:
    ReportsScreen(ProtectedServices& services, Preferences& preferences, QWidget* parent = nullptr);
    ~ReportsScreen() override;

    static const QStringList& periods();

    void reload();
    void choosePeriod(const QString& key);
    void chooseTab(const QString& key);
    QString period() const { return m_period; }
    QString tab() const;
    // The filter the next load asks for.
    QJsonObject filter() const;
    // The filter of the figures on screen (empty before the first answer).
    QJsonObject shownFilter() const { return m_data.filter; }

    Button* periodButton(const QString& key) const { return m_periodButtons.value(key); }
    ChoiceButtons* tabs() const { return m_tabs; }
    CustomRangePicker* picker() const { return m_picker; }
    TrendChart* trend() const { return m_trend; }
    bool showsTrend() const;
    QString trendTitle() const;
    SalesReportPanel* salesPanel() const { return m_sales; }
    ProfitReportPanel* profitPanel() const { return m_profit; }
    DebtReportPanel* debtPanel() const { return m_debts; }
    StockReportPanel* stockPanel() const { return m_stock; }
    OfferImpactDialog* offerDialog() const { return m_offerDialog.data(); }
    Button* retryButton() const { return m_retry; }

    bool isLoading() const { return m_loading; }
    bool showsError() const;
    bool showsContent() const;
    QString errorText() const;
    bool showsWeekHint() const;
    bool showsCustomIncomplete() const;

    Q_INVOKABLE bool isReadyForScreenshot() const { return m_loadedOnce && !m_loading; }
    // "sales", "profit", "debts", "stock": that tab over the last 30 days; "offers": the offers'
    // impact over the profit tab; "picker": the custom range with its start open; "done".
    Q_INVOKABLE void stageForScreenshot(const QString& what);

signals:
    // A load's answer (or its failure) is on screen.
    void loaded();
    void offerImpactShown();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildPeriodChoice();
    void updatePeriodButtons();
    void display();
    void showTab();
    void deleteSale(const QJsonObject& sale);
    void showOfferImpact();
    bool privacyHidden() const;
    void retranslate();

    ProtectedServices& m_services;
    Preferences& m_preferences;
    QString m_period;
    bool m_customSet = false;
    qint64 m_customStart = 0;
    qint64 m_customEnd = 0;
    ReportsData m_data;
    bool m_loading = false;
    bool m_loadedOnce = false;
    LatestRequest m_requests;

    ThemedLabel* m_subtitle;
    ChoiceButtons* m_tabs;
    ThemedLabel* m_periodLabel;
    QHash<QString, Button*> m_periodButtons;
    ThemedLabel* m_weekHint;
    CustomRangePicker* m_picker;
    ThemedLabel* m_customIncomplete;
    QScrollArea* m_scroll;
    QStackedWidget* m_states;
    LoadingState* m_loadingState;
    QWidget* m_errorPage;
    EmptyState* m_errorState;
    Button* m_retry;
    QWidget* m_content;
    Card* m_trendCard;
    ThemedLabel* m_trendTitle;
    TrendChart* m_trend;
    QStackedWidget* m_panels;
    SalesReportPanel* m_sales;
    ProfitReportPanel* m_profit;
    DebtReportPanel* m_debts;
    StockReportPanel* m_stock;
    QPointer<OfferImpactDialog> m_offerDialog; // lives on the window, goes with the screen
};
