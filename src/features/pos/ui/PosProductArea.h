#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class Button;
class CategoryChips;
class EmptyState;
class LoadingState;
class PosProductGrid;
class PosSearchBar;
class ProtectedServices;
class QStackedWidget;
class ScanPanel;
class SearchField;
class ThemedLabel;

// The products side of the till: the search row, the category chips, the camera scan panel, the
// count and the grid, which gives way to a spinner on the first load and to an empty state (with
// the starter products on offer, and added from here, while the catalogue is empty).
class PosProductArea : public QWidget
{
    Q_OBJECT
public:
    explicit PosProductArea(ProtectedServices& services, QWidget* parent = nullptr);

    PosSearchBar* searchBar() const { return m_searchBar; }
    SearchField* searchField() const;
    CategoryChips* chips() const { return m_chips; }
    ScanPanel* scanPanel() const { return m_scanPanel; }
    PosProductGrid* grid() const { return m_grid; }
    std::optional<QString> category() const { return m_category; }

    // What the search and the chosen category leave of `products`.
    QJsonArray filter(const QJsonArray& products) const;
    // Shows what the filter leaves of the catalogue; `firstLoad`: nothing was read yet.
    void showCatalogue(const QJsonArray& products, bool firstLoad);
    void showFirstLoad();
    void setScanShown(bool shown);
    void retranslate();

signals:
    void filterChanged();
    // Adding the starter products ended, well or not: the catalogue is worth reading again.
    void starterProductsAdded();

private:
    void addStarterProducts();
    void setStarterBusy(bool busy);

    ProtectedServices& m_services;
    PosSearchBar* m_searchBar;
    ThemedLabel* m_count;
    CategoryChips* m_chips;
    ScanPanel* m_scanPanel;
    QStackedWidget* m_gridStack;
    LoadingState* m_loadingState;
    QWidget* m_emptyPage;
    EmptyState* m_empty;
    Button* m_starterButton;
    PosProductGrid* m_grid;
    std::optional<QString> m_category;
    bool m_starterBusy = false;
};
