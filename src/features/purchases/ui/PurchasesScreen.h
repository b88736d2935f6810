/*
 * Declares the purchases screen widget. A tab control switches a page stack between the invoices
 * page and the suppliers page. An outer state stack switches between loading, error and content.
 * The loaded purchases, suppliers and products are kept as JSON arrays beside the per-tab widgets.
 * The public accessors and shows* checks expose those inner widgets and states. The two dialogs
 * are held through QPointer, so the dialog accessors can return null once a dialog has been
 * destroyed.
 */
#pragma once

#include "app/LatestRequest.h"
#include "features/purchases/ui/PurchaseDialog.h"
#include "features/purchases/ui/SupplierDialog.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class ChoiceButtons;
class EmptyState;
class LoadingState;
class ProtectedServices;
class PurchaseCard;
class QStackedWidget;
class QVBoxLayout;
class SupplierCard;

// Purchase invoices and suppliers in two tabs: record a purchase (which restocks a product),
// add or delete a supplier. Reloaded whenever it is shown and after every change.
class PurchasesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PurchasesScreen(ProtectedServices& services, QWidget* parent = nullptr);
    ~PurchasesScreen() override;

    void reload();
    // "purchases" or "suppliers".
    void showTab(const QString& tab);

    ChoiceButtons* tabs() const { return m_tabs; }
    Button* addPurchaseButton() const { return m_addPurchase; }
    Button* addSupplierButton() const { return m_addSupplier; }
    PurchaseDialog* purchaseDialog() const { return m_purchaseDialog; }
    SupplierDialog* supplierDialog() const { return m_supplierDialog; }
    QList<PurchaseCard*> purchaseCards() const;
    QList<SupplierCard*> supplierCards() const;
    EmptyState* purchasesEmpty() const { return m_purchasesEmpty; }
    EmptyState* suppliersEmpty() const { return m_suppliersEmpty; }
    EmptyState* errorState() const { return m_error; }
    bool showsLoading() const;
    bool showsError() const;
    bool showsPurchasesList() const;
    bool showsSuppliersList() const;
    bool isLoading() const { return m_loading; }

    // The screenshot tour: "suppliers" shows that tab, "purchase" / "supplier" open a dialog,
    // "done" closes them and goes back to the invoices.
    Q_INVOKABLE bool isReadyForScreenshot() const { return m_loadedOnce && !m_loading; }
    Q_INVOKABLE void stageForScreenshot(const QString& what);

signals:
    void loaded();
    void purchaseSaved();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The parameters match the per-tab members: one add button, empty state, list layout and state
    // stack for invoices, and another set for suppliers.
    QWidget* buildPage(Button* add, EmptyState* empty, QVBoxLayout* list, QStackedWidget* states);
    void display();
    void openPurchaseDialog();
    void createSupplier(const QString& name, const QString& phone);
    void createPurchase(const QJsonObject& input, double baseQuantity);
    void confirmDelete(const QJsonObject& supplier);
    void retranslate();

    ProtectedServices& m_services;
    ChoiceButtons* m_tabs;
    QStackedWidget* m_states;
    LoadingState* m_loadingState;
    EmptyState* m_error;
    QWidget* m_content;
    QStackedWidget* m_pages;
    Button* m_addPurchase;
    Button* m_addSupplier;
    EmptyState* m_purchasesEmpty;
    EmptyState* m_suppliersEmpty;
    QVBoxLayout* m_purchaseList;
    QVBoxLayout* m_supplierList;
    QStackedWidget* m_purchaseStates;
    QStackedWidget* m_supplierStates;
    // QPointer resets itself to null when the dialog object is destroyed, so purchaseDialog() and
    // supplierDialog() never return a dangling pointer.
    QPointer<PurchaseDialog> m_purchaseDialog;
    QPointer<SupplierDialog> m_supplierDialog;
    QJsonArray m_suppliers;
    QJsonArray m_purchases;
    QJsonArray m_products;
    // Together with m_loadedOnce this gates isReadyForScreenshot, which needs at least one
    // completed load and no load in progress.
    bool m_loading = false;
    bool m_loadedOnce = false;
    LatestRequest m_requests;
};
