#pragma once

#include "shell/ScreenContext.h"

#include <QJsonArray>
#include <QSet>
#include <QWidget>

#include <functional>

class Button;
class CategoryChips;
class EmptyState;
class LoadingState;
class ProductCard;
class ProductForm;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SearchField;
struct ServiceSet;
class ThemedLabel;

// The catalogue: search and category filter over the active products, cards that open the
// product form, and deletion of one product or of a selection.
class ProductsScreen : public QWidget
{
    Q_OBJECT
public:
    // How one product of a bulk deletion is removed; tests put a failing one in.
    using Deleter = std::function<void(ServiceSet& services, const QString& productId)>;

    ProductsScreen(const ScreenContext& context, QWidget* parent = nullptr);

    void reload();
    void setDeleter(Deleter deleter) { m_deleter = std::move(deleter); }

    bool isLoading() const { return m_loading; }
    bool isSelecting() const { return m_selecting; }
    QSet<QString> selectedIds() const { return m_selected; }
    QList<ProductCard*> cards() const;
    ProductCard* card(const QString& productId) const;

    SearchField* searchField() const { return m_search; }
    CategoryChips* categoryChips() const { return m_chips; }
    Button* addButton() const { return m_add; }
    Button* selectButton() const { return m_select; }
    Button* selectAllButton() const { return m_selectAll; }
    Button* deleteSelectedButton() const { return m_deleteSelected; }
    ThemedLabel* selectedCountLabel() const { return m_count; }
    EmptyState* emptyState() const { return m_empty; }
    ProductForm* form() const { return m_form; }

    void openNewProduct();
    void setSelecting(bool selecting);
    void toggleSelectAll();
    void deleteSelected();
    void deleteProduct(const QJsonObject& product);

    // The screenshot tour: "form" opens the first listed product's form, "done" closes it.
    Q_INVOKABLE bool isReadyForScreenshot() const { return !m_loading && !cards().isEmpty(); }
    Q_INVOKABLE void stageForScreenshot(const QString& what);

signals:
    // A load ended, successfully or not.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Loaded;
    struct BulkResult;

    void retranslate();
    void applyFilter();
    void updateSelectionBar();
    void showFailure(const QString& text);

    ScreenContext m_context;
    Deleter m_deleter;
    QJsonArray m_products;
    QJsonArray m_categories;
    QJsonArray m_customers;
    QJsonArray m_filtered;
    QSet<QString> m_selected;
    bool m_selecting = false;
    bool m_loading = false;
    QString m_error;

    SearchField* m_search;
    Button* m_add;
    Button* m_select;
    CategoryChips* m_chips;
    QWidget* m_selectionBar;
    ThemedLabel* m_count;
    Button* m_selectAll;
    Button* m_deleteSelected;
    QStackedLayout* m_stack;
    LoadingState* m_loadingState;
    EmptyState* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    ProductForm* m_form;
};
