#pragma once

#include "shell/kit/Modal.h"

#include <QJsonArray>
#include <QJsonObject>

class Button;
class CategoryPicker;
class ChipButton;
class ExpiryEditor;
class Input;
class Preferences;
class PricingEditor;
class ProtectedServices;
class QLabel;
class ScanDialog;
class ThemedLabel;

// Adds a product or edits one: codes, prices, stock, units, pricing rules, category, expiry and
// photo. The input is checked here before the catalogue checks it again; the form stays open
// with its input after any failure.
class ProductForm : public Modal
{
    Q_OBJECT
public:
    ProductForm(ProtectedServices& services, const Preferences& preferences, QWidget* host);

    // An empty form; `nextSkuNumber` is shown as the suggested SKU.
    void openNew(qint64 nextSkuNumber, const QJsonArray& categories, const QJsonArray& customers);
    void openEdit(const QJsonObject& product, const QJsonArray& categories, const QJsonArray& customers);
    void close();
    void submit();
    void pickPhoto();
    void removePhoto();
    void openScanner();

    bool isEditing() const { return !m_editId.isEmpty(); }
    bool isBusy() const { return m_busy; }
    QString photoUri() const { return m_photoUri; }
    QLabel* photoPreview() const { return m_photo; }

    Input* nameInput() const { return m_name; }
    Input* barcodeInput() const { return m_barcode; }
    Input* skuInput() const { return m_sku; }
    ThemedLabel* nextSkuLabel() const { return m_nextSku; }
    Input* costInput() const { return m_cost; }
    Input* priceInput() const { return m_price; }
    ThemedLabel* groupAutoLabel() const { return m_groupAuto; }
    Input* discountInput() const { return m_discount; }
    Input* stockInput() const { return m_stock; }
    Input* thresholdInput() const { return m_threshold; }
    Input* unitInput() const { return m_unit; }
    ChipButton* unitChip(const QString& unit) const;
    ThemedLabel* weightHint() const { return m_weightHint; }
    Input* saleUnitName() const { return m_saleUnitName; }
    Input* saleUnitFactor() const { return m_saleUnitFactor; }
    PricingEditor* pricing() const { return m_pricing; }
    Input* cartonsInput() const { return m_cartons; }
    Input* looseInput() const { return m_loose; }
    CategoryPicker* categoryPicker() const { return m_categories; }
    ExpiryEditor* expiry() const { return m_expiry; }
    Input* reminderInput() const { return m_reminder; }
    Button* submitButton() const { return m_submit; }
    Button* cancelButton() const { return m_cancel; }
    Button* scanButton() const { return m_scan; }
    ScanDialog* scanDialog() const { return m_scanDialog; }

signals:
    // The product was created or changed.
    void saved(const QString& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Prepared
    {
        QJsonObject input;
        QJsonValue image = QJsonValue::Undefined;
    };

    void retranslate();
    void reset();
    void setBusy(bool busy);
    void showPhoto();
    void updatePriceFields();
    void updateUnitChips();
    void fillStockFromPackages();
    void fail(const QString& text);
    // The checked input, or nothing after showing why not.
    std::optional<Prepared> prepare();
    void confirmZeroDiscount(const Prepared& prepared);
    void checkBarcode(const Prepared& prepared);
    void save(const Prepared& prepared);

    ProtectedServices& m_services;
    const Preferences& m_preferences;
    QString m_editId;
    double m_oldStock = 0;
    QString m_photoUri;
    bool m_photoRemoved = false;
    bool m_photoChanged = false;
    bool m_busy = false;
    qint64 m_nextSkuNumber = 1;

    ThemedLabel* m_title;
    QLabel* m_photo;
    ThemedLabel* m_photoTitle;
    Button* m_pickPhoto;
    Button* m_removePhoto;
    Input* m_name;
    Input* m_barcode;
    Button* m_scan;
    Input* m_sku;
    ThemedLabel* m_nextSku;
    QWidget* m_priceRow;
    Input* m_cost;
    Input* m_price;
    ThemedLabel* m_groupAuto;
    Input* m_discount;
    ThemedLabel* m_discountHint;
    Input* m_stock;
    Input* m_threshold;
    ThemedLabel* m_stockHint;
    QWidget* m_unitChips;
    Input* m_unit;
    ThemedLabel* m_weightHint;
    ThemedLabel* m_pieceHint;
    ThemedLabel* m_saleUnitTitle;
    ThemedLabel* m_saleUnitHint;
    Input* m_saleUnitName;
    Input* m_saleUnitFactor;
    PricingEditor* m_pricing;
    Input* m_cartons;
    Input* m_loose;
    CategoryPicker* m_categories;
    ExpiryEditor* m_expiry;
    ThemedLabel* m_expiryHint;
    QWidget* m_reminderChips;
    Input* m_reminder;
    Button* m_cancel;
    Button* m_submit;
    ScanDialog* m_scanDialog = nullptr;
};
