#pragma once

#include "features/pos/services/TillProductAdder.h"
#include "shell/ScreenContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class ActiveSaleSession;
class CashDrawerDialog;
class CashDrawerSnapshot;
class CheckoutPanel;
class HeldBillsController;
class Modal;
class PosCartDrawer;
class PosInvoicePanel;
class PosProductArea;
class PosProductGrid;
class PosResponsiveLayout;
class PosShortcutDispatcher;
class PosTopBar;
class QuantityDialog;
class QuickProductCleanup;
class QuickProductDialog;
class ScanPanel;
class ScannerKeystrokeRedirect;
class SearchField;
class TillCartEditor;
class TillCatalogue;
class TillTabOrder;
enum class PosShortcutAction;

// The till: products (search, category filter, camera scan, grid) beside the invoice and its
// payment panel. It is built for the counter: Enter on a barcode adds the product, a keyboard
// scanner types into the search from anywhere on the screen, shortcuts finish, hold or credit
// the sale, and weighed or packaged goods ask for a quantity first.
class PosScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PosScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~PosScreen() override;

    // Products, customers, categories and the drawer, again.
    void reload();
    bool isLoading() const;
    // The products were read (or failed to be) at least once.
    bool hasLoaded() const;

    // The till's add path: a tile, Enter, a scan, the quantity dialog. Answers whether the
    // product went into the cart now.
    bool addProduct(const QJsonObject& product, const TillAddOptions& options = {}, bool silent = false);
    void submitSearch();
    // A code a keyboard scanner typed anywhere on the till: looked up and added as the search
    // does, but never finishing the sale.
    void takeScannedCode(const QString& code);
    void runShortcut(PosShortcutAction action);
    bool isDialogOpen() const;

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
    bool isNarrow() const;
    void openPaymentDialog();
    const QJsonArray& products() const;
    QSet<QString> quickProductIds() const;

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Tab walks the till in reading order, laid again first since tiles and lines come and go.
    bool focusNextPrevChild(bool next) override;

private:
    void connectProductArea();
    void connectTopBar();
    void lookUpSearch(bool scanned);
    bool blocksScans() const;
    void catalogueLoaded();
    void applyFilter();
    void updateLayout();
    void updateCartMarks();
    void updateTopBar();
    void retranslate();
    void toggleScan();
    void openCashDrawer();
    void saleRecorded(const QString& saleId, const QJsonObject& sale, bool itemsSold);
    void openRoute(const QString& path);
    bool routeExists(const QString& path) const;

    ScreenContext m_context;
    ActiveSaleSession* m_session;
    HeldBillsController* m_heldBills;
    PosShortcutDispatcher* m_shortcuts;
    TillCatalogue* m_catalogue;
    CashDrawerSnapshot* m_drawerSnapshot;
    QuickProductCleanup* m_quickProducts;

    PosProductArea* m_area = nullptr;
    SearchField* m_search = nullptr;
    PosProductGrid* m_grid = nullptr;
    ScanPanel* m_scanPanel = nullptr;
    PosInvoicePanel* m_invoice = nullptr;
    CheckoutPanel* m_checkout = nullptr;
    PosTopBar* m_topBar = nullptr;
    PosResponsiveLayout* m_layout = nullptr;
    PosCartDrawer* m_drawer = nullptr;
    Modal* m_paymentModal = nullptr;
    TillCartEditor* m_cart = nullptr;
    ScannerKeystrokeRedirect* m_scannerRedirect = nullptr;
    std::unique_ptr<TillTabOrder> m_tabOrder;
    QuantityDialog* m_quantityDialog = nullptr;
    QuickProductDialog* m_quickDialog = nullptr;
    CashDrawerDialog* m_cashDialog = nullptr;

    QString m_lastSingleText;
};
