#pragma once

#include <QJsonArray>
#include <QList>
#include <QWidget>

class ChipButton;
class EmptyState;
class LoadingState;
class ProtectedServices;
class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;

// The newest stock movements and the two stock alert lists (low, out of stock), one tab
// each. Reloads each time it is shown.
class StockHistoryScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Tab
    {
        Movements,
        LowStock,
        OutOfStock
    };

    explicit StockHistoryScreen(ProtectedServices& services, QWidget* parent = nullptr);

    void reload();
    void showTab(Tab tab);

    Tab currentTab() const { return m_tab; }
    bool isLoading() const { return m_loading; }
    ChipButton* tabButton(Tab tab) const;
    // The cards of the tab shown now, in order.
    QList<QWidget*> cards() const;
    EmptyState* emptyState() const { return m_empty; }
    LoadingState* loadingState() const { return m_loadingState; }

signals:
    // After every load, failed or not.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Data
    {
        QJsonArray movements;
        QJsonArray lowStock;
        QJsonArray outOfStock;
    };

    void rebuild();
    void retranslate();

    ProtectedServices& m_services;
    QList<ChipButton*> m_tabButtons;
    QButtonGroup* m_tabGroup;
    QStackedWidget* m_stack;
    LoadingState* m_loadingState;
    EmptyState* m_empty;
    QWidget* m_list;
    QVBoxLayout* m_cards;
    Data m_data;
    Tab m_tab = Tab::Movements;
    bool m_loading = false;
};
