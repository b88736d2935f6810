/*
 * A modal dialog that creates or edits one product. openNew and openEdit both reset the form first
 * and then fill it. submit runs prepare, which builds the draft through ProductDraftValidator and
 * turns any AppError refusal into a notice; a valid draft goes to ProductSaver, whose busy and
 * saved signals lock the form and then reset, close and re-emit saved. The pricing editor drives
 * the price fields: while a group exists, the cost and price row is hidden and the unit amounts
 * come from the group. The edit id, set by openEdit and cleared by reset, tells an edit from a
 * creation.
 */
#include "features/products/ui/ProductForm.h"

#include "app/AppError.h"
#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/cart/services/TillInput.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/ProductDraftValidator.h"
#include "features/products/services/ProductFormRules.h"
#include "features/products/services/StockRules.h"
#include "features/products/ui/CategoryPicker.h"
#include "features/products/ui/PackageStockAid.h"
#include "features/products/ui/PricingEditor.h"
#include "features/products/ui/ProductExpirySection.h"
#include "features/products/ui/ProductPhotoPicker.h"
#include "features/products/ui/ProductSaver.h"
#include "features/products/ui/ProductUnitSection.h"
#include "settings/Preferences.h"
#include "shell/kit/Button.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/Input.h"
#include "shell/kit/InputBoxLevel.h"
#include "shell/kit/ScanDialog.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The dialog box never grows wider than this.
constexpr int formWidth = 640;

// Stored figures as the shopkeeper types them, with the language's decimal mark; a figure kept
// as text by an older record is shown as written.
QString amountFieldText(const QJsonValue& value)
{
    return value.isDouble() ? formatEditableAmount(value.toDouble()) : value.toString();
}

QString quantityFieldText(const QJsonValue& value)
{
    // A stored number is shown as a quantity. A value stored as text is shown as written.
    return value.isDouble() ? formatQuantity(value.toDouble()) : value.toString();
}

// A typed stock or threshold: empty is "not given"; otherwise read with a comma as a point.
std::optional<double> typedQuantity(const ProductDraftValidator& rules, const Input* input)
{
    // Text of only spaces also counts as not given. Any AppError the validator raises reaches the
    // catch in prepare.
    if (input->text().trimmed().isEmpty())
        return std::nullopt;
    return rules.quantity(numberFromInput(input->text()));
}

} // namespace

// The package stock aid gets a function rather than a number, so each time it counts it asks
// unitsPerPackage for the current pricing packages or sale unit factor.
ProductForm::ProductForm(ProtectedServices& services, const Preferences& preferences, QWidget* host)
    : Modal(host)
    , m_preferences(preferences)
    , m_saver(new ProductSaver(services, this))
    , m_title(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_photo(new ProductPhotoPicker)
    , m_name(new Input)
    , m_barcode(new Input)
    , m_scan(new Button(QString(), Button::Variant::Secondary))
    , m_sku(new Input)
    , m_nextSku(ThemedLabel::hint())
    , m_priceRow(new QWidget)
    , m_cost(new Input)
    , m_price(new Input)
    , m_groupAuto(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::primary, ThemedLabel::Placement::Start))
    , m_discount(new Input)
    , m_discountHint(ThemedLabel::hint())
    , m_stock(new Input)
    , m_threshold(new Input)
    , m_stockHint(ThemedLabel::hint())
    , m_units(new ProductUnitSection)
    , m_pricing(new PricingEditor)
    , m_packageStock(new PackageStockAid([this] { return unitsPerPackage(); }))
    , m_categories(new CategoryPicker)
    , m_expiry(new ProductExpirySection)
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_submit(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("productForm"));
    setMaximumBoxWidth(formWidth);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_title);
    layout->addWidget(m_photo);

    layout->addWidget(m_name);
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(m_barcode, 1);
    barcodeRow->addLayout(levelWithInputBox(m_scan));
    layout->addLayout(barcodeRow);
    layout->addWidget(m_sku);
    layout->addWidget(m_nextSku);

    // Cost and price sit in one widget so updatePriceFields can hide them together.
    auto* priceLayout = new QHBoxLayout(m_priceRow);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->addWidget(m_cost);
    priceLayout->addWidget(m_price);
    layout->addWidget(m_priceRow);
    layout->addWidget(m_groupAuto);
    layout->addWidget(m_discount);
    layout->addWidget(m_discountHint);
    auto* stockRow = new QHBoxLayout;
    stockRow->setSpacing(Theme::Spacing::sm);
    stockRow->addWidget(m_stock, 1);
    stockRow->addWidget(m_threshold, 1);
    layout->addLayout(stockRow);
    layout->addWidget(m_stockHint);

    layout->addWidget(m_units);
    layout->addWidget(m_pricing);
    layout->addWidget(m_packageStock);
    layout->addWidget(m_categories);
    layout->addWidget(m_expiry);

    auto* actions = new QHBoxLayout;
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_submit, 1);
    layout->addLayout(actions);
    setContent(content);

    // Money fields take decimal drafts. Stock and threshold accept only digits, points and commas,
    // so "1,5" can be typed and numberFromInput reads it later.
    for (Input* input : { m_cost, m_price, m_discount })
        input->lineEdit()->setValidator(new DecimalDraftValidator(input->lineEdit()));
    for (Input* input : { m_stock, m_threshold })
        input->lineEdit()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), input->lineEdit()));

    connect(m_scan, &QAbstractButton::clicked, this, &ProductForm::openScanner);
    // A saved group writes its per-unit amounts into the hidden fields, then the visibility is
    // updated.
    connect(m_pricing, &PricingEditor::groupApplied, this, [this](double unitCost, double unitPrice) {
        m_cost->setText(formatEditableAmount(unitCost));
        m_price->setText(formatEditableAmount(unitPrice));
        updatePriceFields();
    });
    // Removing the group empties cost and price and shows the row again.
    connect(m_pricing, &PricingEditor::groupRemoved, this, [this] {
        m_cost->setText(QString());
        m_price->setText(QString());
        updatePriceFields();
    });
    // Typing into the group fields can start or end a draft group, so the row's visibility is
    // checked again.
    connect(m_pricing, &PricingEditor::groupDraftChanged, this, &ProductForm::updatePriceFields);
    // The count from cartons and loose units replaces the stock field's text.
    connect(m_packageStock, &PackageStockAid::stockCounted, this,
        [this](double stock) { m_stock->setText(formatQuantity(stock)); });
    connect(m_saver, &ProductSaver::busyChanged, this, &ProductForm::setBusy);
    // The form resets before closing, so the next opening starts empty, and only then re-emits the
    // saved id.
    connect(m_saver, &ProductSaver::saved, this, [this](const QString& id) {
        reset();
        close();
        emit saved(id);
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        reset();
        close();
    });
    connect(m_submit, &QAbstractButton::clicked, this, &ProductForm::submit);
    // Closing from outside is ignored while a save runs; setBusy also disables cancel for that
    // time.
    connect(this, &Modal::closeRequested, this, [this] {
        if (!m_busy)
            close();
    });
    // The form starts empty and hidden until openNew or openEdit.
    reset();
    hide();
}

void ProductForm::openNew(qint64 nextSkuNumber, const QJsonArray& categories, const QJsonArray& customers)
{
    // reset sets the next SKU number back to 1, so the real number is stored after it and before
    // retranslate, which shows it in the hint.
    reset();
    m_nextSkuNumber = nextSkuNumber;
    m_categories->setCategories(categories);
    m_pricing->setCustomers(customers);
    retranslate();
    open();
    m_name->lineEdit()->setFocus();
}

void ProductForm::openEdit(const QJsonObject& product, const QJsonArray& categories, const QJsonArray& customers)
{
    reset();
    // The id is set before retranslate, so the edit title and button text show.
    m_editId = product.value(QStringLiteral("id")).toString();
    m_categories->setCategories(categories);
    m_pricing->setCustomers(customers);
    m_name->setText(product.value(QStringLiteral("name")).toString());
    m_barcode->setText(product.value(QStringLiteral("barcode")).toString());
    m_sku->setText(product.value(QStringLiteral("sku")).toString());
    m_categories->setSelectedId(product.value(QStringLiteral("category_id")).toString());
    m_cost->setText(amountFieldText(product.value(QStringLiteral("cost_price"))));
    m_price->setText(amountFieldText(product.value(QStringLiteral("selling_price"))));
    const QJsonValue discount = product.value(QStringLiteral("discount_price"));
    // A null or missing discount leaves the field empty.
    m_discount->setText(discount.isNull() || discount.isUndefined() ? QString() : amountFieldText(discount));
    // The stored count is kept so an edit that leaves the stock field empty saves it unchanged.
    m_oldStock = product.value(QStringLiteral("stock_quantity")).toDouble();
    // A product that does not count stock reopens with the field empty, so it stays untracked.
    m_stock->setText(
        tracksStock(product) ? quantityFieldText(product.value(QStringLiteral("stock_quantity"))) : QString());
    const double threshold = product.value(QStringLiteral("min_stock_alert")).toDouble();
    // A threshold of 0 or none loads as empty.
    m_threshold->setText(threshold > 0 ? quantityFieldText(threshold) : QString());
    m_units->load(product);
    // Rules that are missing or cannot be read open as an empty pricing document.
    m_pricing->setRules(readPricingOrNone(product.value(QStringLiteral("pricing_rules"))).value_or(PricingDocument {}));
    m_expiry->load(product);
    m_photo->load(product.value(QStringLiteral("image_path")).toString());
    // This comes after setRules, so a product with a group opens with the price row hidden.
    updatePriceFields();
    retranslate();
    open();
}

void ProductForm::close()
{
    // An open scanner is finished along with the form.
    if (m_scanDialog)
        m_scanDialog->finish();
    hide();
}

void ProductForm::pickPhoto()
{
    m_photo->pick();
}

void ProductForm::removePhoto()
{
    m_photo->remove();
}

void ProductForm::openScanner()
{
    // The scan dialog is made once, on first use, parented to the window and connected once; later
    // calls reuse it.
    if (!m_scanDialog) {
        m_scanDialog = new ScanDialog(window());
        connect(
            m_scanDialog, &ScanDialog::codeScanned, this, [this](const QString& code) { m_barcode->setText(code); });
    }
    m_scanDialog->openScanner();
}

QString ProductForm::photoUri() const
{
    return m_photo->uri();
}

QLabel* ProductForm::photoPreview() const
{
    return m_photo->preview();
}

Input* ProductForm::unitInput() const
{
    return m_units->unitInput();
}

ChipButton* ProductForm::unitChip(const QString& unit) const
{
    return m_units->unitChip(unit);
}

ThemedLabel* ProductForm::weightHint() const
{
    return m_units->weightHint();
}

Input* ProductForm::saleUnitName() const
{
    return m_units->saleUnitName();
}

Input* ProductForm::saleUnitFactor() const
{
    return m_units->saleUnitFactor();
}

Input* ProductForm::cartonsInput() const
{
    return m_packageStock->cartonsInput();
}

Input* ProductForm::looseInput() const
{
    return m_packageStock->looseInput();
}

ExpiryEditor* ProductForm::expiry() const
{
    return m_expiry->editor();
}

Input* ProductForm::reminderInput() const
{
    return m_expiry->reminderInput();
}

void ProductForm::submit()
{
    // Ignoring a submit while busy stops a second save from starting.
    if (m_busy)
        return;
    // prepare has already shown the notice when it returns nothing.
    if (const std::optional<ProductDraft> draft = prepare())
        m_saver->save(*draft, m_editId);
}

void ProductForm::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ProductForm::retranslate()
{
    // The title and submit text depend on whether an edit id is set, which is why openEdit sets
    // the id before retranslating.
    m_title->setText(t(isEditing() ? QStringLiteral("message319") : QStringLiteral("message320")));
    m_name->setLabel(t(QStringLiteral("message322")));
    m_barcode->setLabel(t(QStringLiteral("message324")));
    m_scan->setTitle(t(QStringLiteral("pos.scan")));
    m_sku->setLabel(t(QStringLiteral("product.sku")));
    m_nextSku->setText(
        t(QStringLiteral("product.nextSku"), { { QStringLiteral("number"), formatSkuNumber(m_nextSkuNumber) } }));
    // The next SKU hint only shows for a new product.
    m_nextSku->setVisible(!isEditing());
    // The symbol amounts are shown with, not the ISO code: the code belongs to the currency picker.
    const PreferencesValues& values = m_preferences.values();
    const QString currency = QStringLiteral(" (%1)").arg(
        getDisplaySymbol(values.currency, values.currencySymbolType, values.currencySymbolLang));
    m_cost->setLabel(t(QStringLiteral("message327")) + currency);
    m_price->setLabel(t(QStringLiteral("message328")) + currency);
    m_groupAuto->setText(t(QStringLiteral("group.autoUnit")));
    m_discount->setLabel(t(QStringLiteral("product.discountPrice")));
    m_discountHint->setText(t(QStringLiteral("product.discountHint")));
    m_stock->setLabel(t(QStringLiteral("stock.initialOptional")));
    m_threshold->setLabel(t(QStringLiteral("stock.alertOptional")));
    m_stockHint->setText(
        t(QStringLiteral("stock.optionalHint"), { { QStringLiteral("count"), DEFAULT_MIN_STOCK_ALERT } }));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_submit->setTitle(t(isEditing() ? QStringLiteral("message018") : QStringLiteral("message178")));
}

void ProductForm::reset()
{
    // reset puts cost and price at "0" rather than empty, clears the other fields and their
    // errors, and empties units, packages, category, expiry, pricing and photo. The last steps
    // show the price row again and restore the new-product texts.
    m_editId.clear();
    m_oldStock = 0;
    m_nextSkuNumber = 1;
    for (Input* input : { m_name, m_barcode, m_sku, m_discount, m_stock, m_threshold }) {
        input->setText(QString());
        input->clearError();
    }
    m_cost->setText(QStringLiteral("0"));
    m_price->setText(QStringLiteral("0"));
    m_units->clear();
    m_packageStock->clear();
    m_categories->setSelectedId(QString());
    m_expiry->clear();
    m_pricing->setRules(PricingDocument {});
    m_photo->load(QString());
    updatePriceFields();
    retranslate();
}

void ProductForm::setBusy(bool busy)
{
    // While busy, submit shows loading, cancel is disabled, and submit and closeRequested are
    // ignored.
    m_busy = busy;
    m_submit->setLoading(busy);
    m_cancel->setEnabled(!busy);
}

void ProductForm::updatePriceFields()
{
    // hasGroup is also true while group amounts are only being typed, so the row hides as soon as
    // typing starts.
    const bool group = m_pricing->hasGroup();
    m_priceRow->setVisible(!group);
    m_groupAuto->setVisible(group);
}

double ProductForm::unitsPerPackage() const
{
    // The first package's factor wins when it is positive; otherwise the sale unit factor is used.
    // For example, a first package of 24 gives 24, and no package with a sale unit factor of "6"
    // gives 6.
    const QList<PricingPackage>& packages = m_pricing->rules().packages;
    const double factor = packages.isEmpty() ? 0 : packages.constFirst().factor;
    return factor > 0 ? factor : numberFromInput(m_units->saleUnitFactor()->text());
}

std::optional<ProductDraft> ProductForm::prepare()
{
    try {
        // Any AppError thrown while checking is caught here, so nothing is saved and a notice
        // shows the title and the refusal's own text.
        return checkedDraft();
    } catch (const AppError& refusal) {
        notify({ t(QStringLiteral("message020")), t(refusal.key(), refusal.params()) }, {});
        return std::nullopt;
    }
}

ProductDraft ProductForm::checkedDraft()
{
    const ProductDraftValidator rules(ProductDraftValidator::Wording::Form);
    double cost = decimalAmount(m_cost->text());
    double price = decimalAmount(m_price->text());
    std::optional<PricingDocument> pricing;
    const PricingDocument& current = m_pricing->rules();
    // With a group, withGroup checks the effective group and the unit figures are derived from it.
    // For example, a group of 12 costing 30 and priced at 42 gives a unit cost of 2.5 and a unit
    // price of 3.5.
    if (m_pricing->hasGroup()) {
        pricing = rules.withGroup(current, m_pricing->effectiveGroup());
        cost = pricing->group->cost / pricing->group->quantity;
        price = pricing->group->price / pricing->group->quantity;
    } else if (current.enabled || !current.offers.isEmpty() || !current.packages.isEmpty()
        || !current.customerPrices.isEmpty()) {
        pricing = current;
    }

    ProductDraft draft;
    QJsonObject& input = draft.input;
    input.insert(QStringLiteral("name"), rules.name(m_name->text()));
    input.insert(QStringLiteral("cost_price"), rules.cost(cost, false));
    // The selling price is checked before the discount because the discount is checked against it.
    const double sellingPrice = rules.sellingPrice(price);
    input.insert(QStringLiteral("selling_price"), sellingPrice);
    const std::optional<double> stock = typedQuantity(rules, m_stock);
    const std::optional<double> threshold = typedQuantity(rules, m_threshold);
    const QString discount = m_discount->text().trimmed();
    input.insert(QStringLiteral("discount_price"),
        rules.discount(discount.isEmpty() ? QJsonValue() : QJsonValue(numberFromInput(discount)), sellingPrice));
    // An expiry text that cannot be read throws here, so the whole submit is refused.
    input.insert(QStringLiteral("expiry_date"), m_expiry->expiryDate());
    input.insert(QStringLiteral("reminder_days"), rules.reminderDays(m_expiry->reminderText()));

    // Empty texts are sent so that an edit clears them; the catalogue stores them as absent.
    input.insert(QStringLiteral("barcode"), m_barcode->text().trimmed());
    input.insert(QStringLiteral("sku"), m_sku->text().trimmed());
    input.insert(QStringLiteral("category_id"), m_categories->selectedId());
    // A stock count left empty keeps the stored count on an edit and becomes 0 for a new product;
    // stock is tracked only when a count was typed. For example, an edit of a product holding 8
    // with the field empty sends 8, not tracked.
    input.insert(QStringLiteral("stock_quantity"), stock.value_or(isEditing() ? m_oldStock : 0));
    input.insert(QStringLiteral("stock_tracked"), stock.has_value());
    // An empty threshold is sent as 0.
    input.insert(QStringLiteral("min_stock_alert"), threshold.value_or(0));
    m_units->writeTo(input);
    // When no rules are kept, null is sent so an edit clears any stored rules.
    input.insert(
        QStringLiteral("pricing_rules"), pricing ? QJsonValue(pricing->toText()) : QJsonValue(QJsonValue::Null));
    // The photo change depends on whether this is an edit.
    draft.image = m_photo->imageChange(isEditing());
    return draft;
}
