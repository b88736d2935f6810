#pragma once

#include "app/LatestRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class Card;
class ChoiceButtons;
class Preferences;
class ProtectedServices;
class QGridLayout;
class QVBoxLayout;
class StatCard;
class ThemedLabel;

// The home tab: the key figures of today or a recent period, the drawer's cash at the period's
// end, products expired or expiring soon and products low on stock. Loads whenever it is shown
// and when the period changes; an answer to an older load, or one arriving after the screen was
// left, is dropped.
class DashboardScreen : public QWidget
{
    Q_OBJECT
public:
    DashboardScreen(ProtectedServices& services, Preferences& preferences, QWidget* parent = nullptr);

    void reload();
    void choosePeriod(const QString& period);
    QString period() const { return m_period; }

    ChoiceButtons* periodChoice() const { return m_periods; }
    // The figure cards in their order: revenue, net profit, count, basket, stock, margin, cash.
    QList<StatCard*> statCards() const;
    bool showsCashCard() const;
    bool showsNoData() const;
    bool isLoading() const { return m_loading; }
    // "label|value" of each detail line, expired and soon-expiring line, low-stock line.
    QStringList detailTexts() const;
    QStringList expiryTexts() const;
    QStringList lowStockTexts() const;

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    void display();
    void retranslate();

    ProtectedServices& m_services;
    Preferences& m_preferences;
    ThemedLabel* m_appName;
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle;
    ThemedLabel* m_periodLabel;
    ChoiceButtons* m_periods;
    ThemedLabel* m_loadingLabel;
    ThemedLabel* m_noData;
    QWidget* m_figures;
    StatCard* m_revenue;
    StatCard* m_netProfit;
    StatCard* m_count;
    StatCard* m_basket;
    StatCard* m_stock;
    StatCard* m_margin;
    StatCard* m_cash;
    ThemedLabel* m_detailTitle;
    QVBoxLayout* m_detail;
    ThemedLabel* m_expiryTitle;
    QVBoxLayout* m_expiry;
    ThemedLabel* m_lowStockTitle;
    QVBoxLayout* m_lowStock;
    QString m_period = QStringLiteral("today");
    std::optional<QJsonObject> m_metrics;
    std::optional<double> m_cashBalance;
    QJsonArray m_products;
    bool m_loading = false;
    bool m_loadedOnce = false;
    LatestRequest m_requests;
};
