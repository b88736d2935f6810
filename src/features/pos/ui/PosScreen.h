#pragma once

#include "features/pos/services/TillProductAdder.h"
#include "shell/ScreenContext.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QWidget>

#include <optional>

class ActiveSaleSession;
class Button;
class CashDrawerDialog;
class CategoryChips;
class CheckoutPanel;
class EmptyState;
class HeldBillsController;
class LoadingState;
class Modal;
class PosCartDrawer;
class PosInvoicePanel;
class QVBoxLayout;
class PosProductGrid;
class PosShortcutDispatcher;
class QBoxLayout;
class QScrollArea;
class QStackedWidget;
class QuantityDialog;
class QuickProductDialog;
class ScanPanel;
class SearchField;
class ThemedLabel;
enum class PosShortcutAction;

// The till: products (search, category filter, camera scan, grid) beside the invoice and its
// payment panel. It is built for the counter: Enter on a barcode adds the product, a keyboard
// scanner types into the search from anywhere on the screen, shortcuts finish, hold or credit
// the sale, and weighed or packaged goods ask for a quantity first.
class PosScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int wideMinWidth = 700;
    static constexpr int tallMinHeight = 650;
    static constexpr int invoiceWidth = 460;
    // From this width the cart lines and the payment panel stand side by side.
    static constexpr int threeColumnWidth = 1180;
    static constexpr int linesColumnWidth = 330;
    static constexpr int paymentColumnWidth = 410;

    explicit PosScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~PosScreen() override;

    // Products, customers, categories and the drawer, again.
    void reload();
    bool isLoading() const { return m_loading; }

    // The till's add path: a tile, Enter, a scan, the quantity dialog. Answers whether the
    // product went into the cart now.
    bool addProduct(const QJsonObject& product, const TillAddOptions& options = {}, bool silent = false);
    void submitSearch();
    void runShortcut(PosShortcutAction action);
    bool isDialogOpen() const;
    // For the screenshot tour: "cart" fills the cart with a few products, "receipt" sells it,
    // "done" closes what is open and empties the cart.
    Q_INVOKABLE void stageForScreenshot(const QString& what);
    Q_INVOKABLE bool isReadyForScreenshot() const { return m_loadedOnce && !m_loading && !m_products.isEmpty(); }

    SearchField* searchField() const { return m_search; }
    PosProductGrid* grid() const { return m_grid; }
    PosInvoicePanel* invoice() const { return m_invoice; }
    CheckoutPanel* checkout() const { return m_checkout; }
    QuantityDialog* quantityDialog() const { return m_quantityDialog; }
    QuickProductDialog* quickProductDialog() const { return m_quickDialog; }
    ScanPanel* scanPanel() const { return m_scanPanel; }
    HeldBillsController* heldBills() const { return m_heldBills; }
    ActiveSaleSession* session() const { return m_session; }
    PosCartDrawer* cartDrawer() const { return m_drawer; }
    Modal* paymentDialog() const { return m_paymentModal; }
    bool isNarrow() const { return m_narrow; }
    void openPaymentDialog();
    const QJsonArray& products() const { return m_products; }
    QSet<QString> quickProductIds() const { return m_quickProducts; }

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildProductArea();
    void applyFilter();
    void updateLayout();
    void updateCartMarks();
    void updateTopBar();
    void retranslate();
    void askOversell(const QJsonObject& product, double quantity, bool replace, bool silent);
    void stepLine(const QString& productId, double delta);
    void openQuantityFor(const QString& productId);
    void removeLine(const QString& productId);
    void removeLastLine();
    void clearCart();
    void forgetQuickProducts(const QStringList& soldIds);
    void deleteQuickProduct(const QString& id);
    void addDemoProducts();
    void toggleScan();
    void openCashDrawer();
    void saleRecorded(const QString& saleId, const QJsonObject& sale, bool itemsSold);
    std::optional<double> stockOf(const QString& productId) const;
    QJsonObject productById(const QString& id) const;
    bool routeExists(const QString& path) const;

    ScreenContext m_context;
    ActiveSaleSession* m_session;
    HeldBillsController* m_heldBills;
    PosShortcutDispatcher* m_shortcuts;

    QWidget* m_topBar = nullptr;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_subtitle = nullptr;
    Button* m_shortcutsButton = nullptr;
    Button* m_lanButton = nullptr;
    Button* m_cashChip = nullptr;
    Button* m_heldButton = nullptr;
    SearchField* m_search = nullptr;
    Button* m_scanToggle = nullptr;
    Button* m_quickButton = nullptr;
    ThemedLabel* m_count = nullptr;
    CategoryChips* m_chips = nullptr;
    ScanPanel* m_scanPanel = nullptr;
    QStackedWidget* m_gridStack = nullptr;
    LoadingState* m_loadingState = nullptr;
    QWidget* m_emptyPage = nullptr;
    EmptyState* m_empty = nullptr;
    Button* m_demoButton = nullptr;
    PosProductGrid* m_grid = nullptr;
    PosInvoicePanel* m_invoice = nullptr;
    CheckoutPanel* m_checkout = nullptr;
    QuantityDialog* m_quantityDialog = nullptr;
    QuickProductDialog* m_quickDialog = nullptr;
    CashDrawerDialog* m_cashDialog = nullptr;
    QWidget* m_productArea = nullptr;
    QWidget* m_side = nullptr;
    QBoxLayout* m_sideLayout = nullptr;
    QScrollArea* m_paymentScroll = nullptr;
    // Narrow layout: the invoice in a bottom sheet, the payment panel in a dialog.
    PosCartDrawer* m_drawer = nullptr;
    Modal* m_paymentModal = nullptr;
    QVBoxLayout* m_paymentHolder = nullptr;
    bool m_narrow = false;

    QJsonArray m_products;
    QHash<QString, QJsonObject> m_byId;
    QJsonArray m_customers;
    QJsonArray m_categories;
    QJsonArray m_movements;
    double m_balance = 0;
    std::optional<QString> m_category;
    QString m_lastSingleText;
    QSet<QString> m_quickProducts;
    bool m_loading = false;
    bool m_loadedOnce = false;
    bool m_addingDemo = false;
    bool m_tallWide = true;
};
