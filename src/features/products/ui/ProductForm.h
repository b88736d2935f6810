#pragma once

#include "features/products/ui/ProductDraft.h"
#include "shell/kit/Modal.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

class Button;
class CategoryPicker;
class ChipButton;
class ExpiryEditor;
class Input;
class PackageStockAid;
class Preferences;
class PricingEditor;
class ProductExpirySection;
class ProductPhotoPicker;
class ProductSaver;
class ProductUnitSection;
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
    QString photoUri() const;
    QLabel* photoPreview() const;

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
    Input* unitInput() const;
    ChipButton* unitChip(const QString& unit) const;
    ThemedLabel* weightHint() const;
    Input* saleUnitName() const;
    Input* saleUnitFactor() const;
    PricingEditor* pricing() const { return m_pricing; }
    Input* cartonsInput() const;
    Input* looseInput() const;
    CategoryPicker* categoryPicker() const { return m_categories; }
    ExpiryEditor* expiry() const;
    Input* reminderInput() const;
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
    void retranslate();
    void reset();
    void setBusy(bool busy);
    void updatePriceFields();
    // Units per package for counting stock: the first packaging's, else the secondary unit's.
    double unitsPerPackage() const;
    // The checked input, or nothing after showing why not.
    std::optional<ProductDraft> prepare();
    // Throws AppError with the refusal's key.
    ProductDraft checkedDraft();

    const Preferences& m_preferences;
    ProductSaver* m_saver;
    QString m_editId;
    double m_oldStock = 0;
    bool m_busy = false;
    qint64 m_nextSkuNumber = 1;

    ThemedLabel* m_title;
    ProductPhotoPicker* m_photo;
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
    ProductUnitSection* m_units;
    PricingEditor* m_pricing;
    PackageStockAid* m_packageStock;
    CategoryPicker* m_categories;
    ProductExpirySection* m_expiry;
    Button* m_cancel;
    Button* m_submit;
    ScanDialog* m_scanDialog = nullptr;
};
