#pragma once

#include "shell/kit/Modal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class Button;
class ChipButton;
class Input;
class QButtonGroup;
class SearchField;
class QVBoxLayout;
class ThemedLabel;
class VerticalScrollArea;

// The new purchase invoice, one product per invoice: the supplier (or the walk-in one), the
// product, the quantity and unit price in its base or sale unit, the live total and notes. It
// reads the line itself; its owner saves it and then calls saved().
class PurchaseDialog : public Modal
{
    Q_OBJECT
public:
    static constexpr int productBoxHeight = 168;
    static constexpr int maxProductChips = 60;

    explicit PurchaseDialog(QWidget* host);

    // The screen's latest lists. A product still listed stays chosen; with none chosen yet the
    // first product is, and its cost fills the price.
    void setChoices(const QJsonArray& suppliers, const QJsonArray& products);
    void close();
    void setBusy(bool busy);
    // After a successful save: quantity back to 1, base unit, no notes.
    void saved();

    void chooseSupplier(const QString& id); // empty: the walk-in supplier
    void chooseProduct(const QString& id);
    void chooseSaleUnit(bool inSaleUnit);

    QString supplierId() const { return m_supplierId; }
    QString productId() const { return m_productId; }
    bool inSaleUnit() const { return m_inSaleUnit; }
    Input* quantityInput() const { return m_quantity; }
    Input* priceInput() const { return m_price; }
    Input* notesInput() const { return m_notes; }
    Button* baseUnitButton() const { return m_baseUnit; }
    Button* saleUnitButton() const { return m_saleUnit; }
    Button* saveButton() const { return m_save; }
    Button* cancelButton() const { return m_cancel; }
    QString totalText() const;
    QList<ChipButton*> supplierChips() const;
    QList<ChipButton*> productChips() const;
    SearchField* productSearch() const { return m_productSearch; }

signals:
    // `input` as createPurchase takes it; `baseQuantity` for the notice.
    void saveRequested(const QJsonObject& input, double baseQuantity);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildChips();
    void refreshUnits();
    void fitProductBox();
    QList<QJsonObject> shownProducts() const;
    void refreshTotal();
    void fillPrice();
    void requestSave();
    QJsonObject chosenProduct() const;
    void retranslate();

    ThemedLabel* m_title;
    ThemedLabel* m_supplierLabel;
    QWidget* m_supplierChips;
    ThemedLabel* m_productLabel;
    SearchField* m_productSearch;
    QWidget* m_productChips;
    VerticalScrollArea* m_productScroll;
    QButtonGroup* m_supplierGroup;
    QButtonGroup* m_productGroup;
    Input* m_quantity;
    Input* m_price;
    QWidget* m_units;
    Button* m_baseUnit;
    Button* m_saleUnit;
    ThemedLabel* m_total;
    Input* m_notes;
    Button* m_cancel;
    Button* m_save;
    QJsonArray m_suppliers;
    QJsonArray m_products;
    QString m_supplierId;
    QString m_productId;
    bool m_inSaleUnit = false;
    bool m_chipsStale = true;
};
