#include "features/products/ui/ProductForm.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/cart/services/TillInput.h"
#include "features/products/services/Expiry.h"
#include "features/products/services/ProductFormRules.h"
#include "features/products/services/ProductImage.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/services/StockRules.h"
#include "features/products/services/Units.h"
#include "features/products/ui/CategoryPicker.h"
#include "features/products/ui/ExpiryEditor.h"
#include "features/products/ui/PricingEditor.h"
#include "services/ProtectedServices.h"
#include "settings/Preferences.h"
#include "shell/FilePicker.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/Input.h"
#include "shell/kit/InputBoxLevel.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/kit/ScanDialog.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"
#include "store/PhotoStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int photoSize = 96;
constexpr int formWidth = 640;

const QStringList& unitNames()
{
    static const QStringList names { QStringLiteral("piece"), QStringLiteral("kg"), QStringLiteral("g"),
        QStringLiteral("qintar"), QStringLiteral("l"), QStringLiteral("ml") };
    return names;
}

QString unitLabelKey(const QString& unit)
{
    return unit == QLatin1String("piece") ? QStringLiteral("message180") : QStringLiteral("weight.") + unit;
}

ThemedLabel* hintLabel()
{
    return new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start);
}

void limitTo(Input* input, const QString& pattern)
{
    input->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), input->lineEdit()));
}

QHBoxLayout* rowOf(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);
    for (QWidget* widget : widgets)
        row->addWidget(widget, 1);
    return row;
}

QString numberText(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

// A typed stock or threshold: empty is "not given"; otherwise a number >= 0, comma as a point.
std::optional<double> typedQuantity(const QString& text, bool* invalid)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const double value = numberFromInput(text);
    if (!std::isfinite(value) || value < 0)
        *invalid = true;
    return value;
}

QJsonValue orNull(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

Q_LOGGING_CATEGORY(lcProductForm, "tillvane.products.form")

ProductForm::ProductForm(ProtectedServices& services, const Preferences& preferences, QWidget* host)
    : Modal(host)
    , m_services(services)
    , m_preferences(preferences)
    , m_title(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_photo(new QLabel)
    , m_photoTitle(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_pickPhoto(new Button(QString(), Button::Variant::Secondary))
    , m_removePhoto(new Button(QString(), Button::Variant::Ghost))
    , m_name(new Input)
    , m_barcode(new Input)
    , m_scan(new Button(QString(), Button::Variant::Secondary))
    , m_sku(new Input)
    , m_nextSku(hintLabel())
    , m_priceRow(new QWidget)
    , m_cost(new Input)
    , m_price(new Input)
    , m_groupAuto(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::primary, ThemedLabel::Placement::Start))
    , m_discount(new Input)
    , m_discountHint(hintLabel())
    , m_stock(new Input)
    , m_threshold(new Input)
    , m_stockHint(hintLabel())
    , m_unitChips(new QWidget)
    , m_unit(new Input)
    , m_weightHint(hintLabel())
    , m_pieceHint(hintLabel())
    , m_saleUnitTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_saleUnitHint(hintLabel())
    , m_saleUnitName(new Input)
    , m_saleUnitFactor(new Input)
    , m_pricing(new PricingEditor)
    , m_cartons(new Input)
    , m_loose(new Input)
    , m_categories(new CategoryPicker)
    , m_expiry(new ExpiryEditor)
    , m_expiryHint(hintLabel())
    , m_reminderChips(new QWidget)
    , m_reminder(new Input)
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

    m_photo->setFixedSize(photoSize, photoSize);
    m_photo->setAlignment(Qt::AlignCenter);
    auto* photoRow = new QHBoxLayout;
    photoRow->addWidget(m_photo);
    auto* photoSide = new QVBoxLayout;
    photoSide->addWidget(m_photoTitle);
    photoSide->addWidget(m_pickPhoto, 0, Qt::AlignLeading);
    photoSide->addWidget(m_removePhoto, 0, Qt::AlignLeading);
    photoRow->addLayout(photoSide, 1);
    layout->addLayout(photoRow);

    layout->addWidget(m_name);
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(m_barcode, 1);
    barcodeRow->addLayout(levelWithInputBox(m_scan));
    layout->addLayout(barcodeRow);
    layout->addWidget(m_sku);
    layout->addWidget(m_nextSku);

    auto* priceLayout = new QHBoxLayout(m_priceRow);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->addWidget(m_cost);
    priceLayout->addWidget(m_price);
    layout->addWidget(m_priceRow);
    layout->addWidget(m_groupAuto);
    layout->addWidget(m_discount);
    layout->addWidget(m_discountHint);
    layout->addLayout(rowOf({ m_stock, m_threshold }));
    layout->addWidget(m_stockHint);

    auto* chips = new QHBoxLayout(m_unitChips);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const QString& unit : unitNames()) {
        auto* chip = new ChipButton;
        chip->setProperty("unit", unit);
        connect(chip, &QAbstractButton::clicked, this, [this, unit] {
            // "piece" is the default, kept as an empty field.
            m_unit->setText(unit == QLatin1String("piece") ? QString() : unit);
            updateUnitChips();
        });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    layout->addWidget(m_unitChips);
    layout->addWidget(m_unit);
    layout->addWidget(m_pieceHint);
    layout->addWidget(m_weightHint);

    layout->addWidget(m_saleUnitTitle);
    layout->addWidget(m_saleUnitHint);
    layout->addLayout(rowOf({ m_saleUnitName, m_saleUnitFactor }));
    layout->addWidget(m_pricing);
    layout->addLayout(rowOf({ m_cartons, m_loose }));
    layout->addWidget(m_categories);
    layout->addWidget(m_expiry);
    layout->addWidget(m_expiryHint);

    auto* reminderChips = new QHBoxLayout(m_reminderChips);
    reminderChips->setContentsMargins(0, 0, 0, 0);
    for (int days : { 0, 3, 7, 15, 30 }) {
        auto* chip = new ChipButton;
        chip->setProperty("days", days);
        connect(chip, &QAbstractButton::clicked, this,
            [this, days] { m_reminder->setText(days == 0 ? QString() : QString::number(days)); });
        reminderChips->addWidget(chip);
    }
    reminderChips->addStretch(1);
    layout->addWidget(m_reminderChips);
    layout->addWidget(m_reminder);

    auto* actions = new QHBoxLayout;
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_submit, 1);
    layout->addLayout(actions);
    setContent(content);

    for (Input* input : { m_cost, m_price, m_discount })
        input->lineEdit()->setValidator(new DecimalDraftValidator(input->lineEdit()));
    limitTo(m_stock, QStringLiteral("[0-9.,]*"));
    limitTo(m_threshold, QStringLiteral("[0-9.,]*"));
    limitTo(m_saleUnitFactor, QStringLiteral("[0-9.,]*"));
    limitTo(m_cartons, QStringLiteral("\\d{0,6}"));
    limitTo(m_loose, QStringLiteral("\\d{0,9}"));
    limitTo(m_reminder, QStringLiteral("\\d{0,3}"));

    connect(m_pickPhoto, &QAbstractButton::clicked, this, &ProductForm::pickPhoto);
    connect(m_removePhoto, &QAbstractButton::clicked, this, &ProductForm::removePhoto);
    connect(&ProductPhotoCache::instance(), &ProductPhotoCache::photoReady, this, [this](const QString& key) {
        if (key == m_photoUri)
            showPhoto();
    });
    connect(m_scan, &QAbstractButton::clicked, this, &ProductForm::openScanner);
    connect(m_unit->lineEdit(), &QLineEdit::textChanged, this, &ProductForm::updateUnitChips);
    connect(m_reminder->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        for (auto* chip : m_reminderChips->findChildren<ChipButton*>()) {
            const int days = chip->property("days").toInt();
            chip->setChecked(days == 0 ? text.isEmpty() : text == QString::number(days));
        }
    });
    connect(m_pricing, &PricingEditor::groupApplied, this, [this](double unitCost, double unitPrice) {
        m_cost->setText(QString::number(unitCost, 'g', 15));
        m_price->setText(QString::number(unitPrice, 'g', 15));
        updatePriceFields();
    });
    connect(m_pricing, &PricingEditor::groupRemoved, this, [this] {
        m_cost->setText(QString());
        m_price->setText(QString());
        updatePriceFields();
    });
    connect(m_pricing, &PricingEditor::groupDraftChanged, this, &ProductForm::updatePriceFields);
    connect(m_cartons->lineEdit(), &QLineEdit::textEdited, this, &ProductForm::fillStockFromPackages);
    connect(m_loose->lineEdit(), &QLineEdit::textEdited, this, &ProductForm::fillStockFromPackages);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        reset();
        close();
    });
    connect(m_submit, &QAbstractButton::clicked, this, &ProductForm::submit);
    connect(this, &Modal::closeRequested, this, [this] {
        if (!m_busy)
            close();
    });
    reset();
    hide();
}

void ProductForm::openNew(qint64 nextSkuNumber, const QJsonArray& categories, const QJsonArray& customers)
{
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
    m_editId = product.value(QStringLiteral("id")).toString();
    m_categories->setCategories(categories);
    m_pricing->setCustomers(customers);
    m_name->setText(product.value(QStringLiteral("name")).toString());
    m_barcode->setText(product.value(QStringLiteral("barcode")).toString());
    m_sku->setText(product.value(QStringLiteral("sku")).toString());
    m_categories->setSelectedId(product.value(QStringLiteral("category_id")).toString());
    m_cost->setText(numberText(product.value(QStringLiteral("cost_price"))));
    m_price->setText(numberText(product.value(QStringLiteral("selling_price"))));
    const QJsonValue discount = product.value(QStringLiteral("discount_price"));
    m_discount->setText(discount.isNull() || discount.isUndefined() ? QString() : numberText(discount));
    m_oldStock = product.value(QStringLiteral("stock_quantity")).toDouble();
    // A product that does not count stock reopens with the field empty, so it stays untracked.
    m_stock->setText(tracksStock(product) ? numberText(product.value(QStringLiteral("stock_quantity"))) : QString());
    const double threshold = product.value(QStringLiteral("min_stock_alert")).toDouble();
    m_threshold->setText(threshold > 0 ? numberText(threshold) : QString());
    const QString unit = product.value(QStringLiteral("unit")).toString();
    m_unit->setText(unit == QLatin1String("piece") ? QString() : unit);
    m_saleUnitName->setText(product.value(QStringLiteral("sale_unit")).toString());
    const QJsonValue factor = product.value(QStringLiteral("sale_unit_factor"));
    m_saleUnitFactor->setText(factor.isDouble() ? numberText(factor) : QString());
    m_pricing->setRules(readPricingOrNone(product.value(QStringLiteral("pricing_rules"))).value_or(PricingDocument {}));
    const QJsonValue expiry = product.value(QStringLiteral("expiry_date"));
    m_expiry->setText(expiry.toDouble() > 0 ? formatExpiryDate(qint64(expiry.toDouble())) : QString());
    const QJsonValue reminder = product.value(QStringLiteral("reminder_days"));
    m_reminder->setText(reminder.isDouble() ? QString::number(reminder.toInt()) : QString());
    m_photoUri = product.value(QStringLiteral("image_path")).toString();
    showPhoto();
    updatePriceFields();
    retranslate();
    open();
}

void ProductForm::close()
{
    if (m_scanDialog)
        m_scanDialog->finish();
    hide();
}

void ProductForm::pickPhoto()
{
    QPointer<ProductForm> self(this);
    FilePicker::openImage(window(), t(QStringLiteral("message318")), [self](const QString& path) {
        if (!self || path.isEmpty())
            return;
        PreparedImage prepared;
        try {
            prepared = prepareProductImage(persistentWebImage(QUrl::fromLocalFile(path).toString()));
        } catch (const std::exception&) {
            prepared.failure = PreparedImage::Failure::Unreadable;
        }
        if (!prepared.ok()) {
            self->fail(t(prepared.failure == PreparedImage::Failure::TooLarge ? QStringLiteral("product.imageTooLarge")
                                                                              : QStringLiteral("message307")));
            return;
        }
        self->m_photoUri = prepared.uri;
        self->m_photoChanged = true;
        self->m_photoRemoved = false;
        self->showPhoto();
    });
}

void ProductForm::removePhoto()
{
    m_photoUri.clear();
    m_photoChanged = false;
    m_photoRemoved = true;
    showPhoto();
}

void ProductForm::openScanner()
{
    if (!m_scanDialog) {
        m_scanDialog = new ScanDialog(window());
        connect(
            m_scanDialog, &ScanDialog::codeScanned, this, [this](const QString& code) { m_barcode->setText(code); });
    }
    m_scanDialog->openScanner();
}

ChipButton* ProductForm::unitChip(const QString& unit) const
{
    for (auto* chip : m_unitChips->findChildren<ChipButton*>()) {
        if (chip->property("unit").toString() == unit)
            return chip;
    }
    return nullptr;
}

void ProductForm::submit()
{
    if (m_busy)
        return;
    const std::optional<Prepared> prepared = prepare();
    if (!prepared)
        return;
    if (prepared->input.value(QStringLiteral("discount_price")) == QJsonValue(0.0))
        confirmZeroDiscount(*prepared);
    else
        checkBarcode(*prepared);
}

void ProductForm::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ProductForm::retranslate()
{
    m_title->setText(t(isEditing() ? QStringLiteral("message319") : QStringLiteral("message320")));
    m_photoTitle->setText(t(QStringLiteral("message321")));
    m_pickPhoto->setTitle(t(QStringLiteral("message318")));
    m_removePhoto->setTitle(t(QStringLiteral("product.removeImage")));
    m_name->setLabel(t(QStringLiteral("message322")));
    m_barcode->setLabel(t(QStringLiteral("message324")));
    m_scan->setTitle(t(QStringLiteral("pos.scan")));
    m_sku->setLabel(t(QStringLiteral("product.sku")));
    m_nextSku->setText(
        t(QStringLiteral("product.nextSku"), { { QStringLiteral("number"), formatSkuNumber(m_nextSkuNumber) } }));
    m_nextSku->setVisible(!isEditing());
    const QString currency = QStringLiteral(" (%1)").arg(m_preferences.values().currency);
    m_cost->setLabel(t(QStringLiteral("message327")) + currency);
    m_price->setLabel(t(QStringLiteral("message328")) + currency);
    m_groupAuto->setText(t(QStringLiteral("group.autoUnit")));
    m_discount->setLabel(t(QStringLiteral("product.discountPrice")));
    m_discountHint->setText(t(QStringLiteral("product.discountHint")));
    m_stock->setLabel(t(QStringLiteral("stock.initialOptional")));
    m_threshold->setLabel(t(QStringLiteral("stock.alertOptional")));
    m_stockHint->setText(
        t(QStringLiteral("stock.optionalHint"), { { QStringLiteral("count"), DEFAULT_MIN_STOCK_ALERT } }));
    for (auto* chip : m_unitChips->findChildren<ChipButton*>())
        chip->setText(t(unitLabelKey(chip->property("unit").toString())));
    m_unit->setLabel(t(QStringLiteral("message331")));
    m_unit->setPlaceholderText(t(QStringLiteral("product.unitHint")));
    m_pieceHint->setText(t(QStringLiteral("product.pieceRenameHint")));
    m_weightHint->setText(t(QStringLiteral("weight.productHint")));
    m_saleUnitTitle->setText(t(QStringLiteral("product.saleUnitTitle")));
    m_saleUnitHint->setText(t(QStringLiteral("product.saleUnitHint")));
    m_saleUnitName->setLabel(t(QStringLiteral("product.saleUnitName")));
    m_saleUnitFactor->setLabel(t(QStringLiteral("product.saleUnitFactor")));
    m_cartons->setLabel(t(QStringLiteral("pricing.cartons")));
    m_loose->setLabel(t(QStringLiteral("pricing.loose")));
    m_expiryHint->setText(t(QStringLiteral("product.expiryHint")));
    for (auto* chip : m_reminderChips->findChildren<ChipButton*>()) {
        const int days = chip->property("days").toInt();
        chip->setText(days == 0 ? t(QStringLiteral("product.noReminder"))
                                : t(QStringLiteral("product.days"), { { QStringLiteral("days"), days } }));
    }
    m_reminder->setPlaceholderText(QStringLiteral("0-365"));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_submit->setTitle(t(isEditing() ? QStringLiteral("message018") : QStringLiteral("message178")));
}

void ProductForm::reset()
{
    m_editId.clear();
    m_oldStock = 0;
    m_photoUri.clear();
    m_photoRemoved = false;
    m_photoChanged = false;
    m_nextSkuNumber = 1;
    for (Input* input : { m_name, m_barcode, m_sku, m_discount, m_stock, m_threshold, m_unit, m_saleUnitName,
             m_saleUnitFactor, m_cartons, m_loose, m_reminder }) {
        input->setText(QString());
        input->clearError();
    }
    m_cost->setText(QStringLiteral("0"));
    m_price->setText(QStringLiteral("0"));
    m_categories->setSelectedId(QString());
    m_expiry->setText(QString());
    m_pricing->setRules(PricingDocument {});
    showPhoto();
    updateUnitChips();
    updatePriceFields();
    retranslate();
}

void ProductForm::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setLoading(busy);
    m_cancel->setEnabled(!busy);
}

void ProductForm::showPhoto()
{
    const qreal ratio = m_photo->devicePixelRatioF();
    const int side = int(std::ceil(photoSize * ratio));
    QPixmap pixmap;
    if (PhotoStore::isReference(m_photoUri)) {
        // A stored photo comes through the service set; this runs again when it is ready.
        pixmap = ProductPhotoCache::instance().storedSquare(m_photoUri, side, m_photo);
    } else {
        // A photo just picked, or one still inline in an older record.
        const qsizetype comma = m_photoUri.indexOf(QLatin1Char(','));
        QImage image;
        if (m_photoUri.startsWith(QLatin1String("data:")) && comma > 0)
            image.loadFromData(QByteArray::fromBase64(QStringView(m_photoUri).mid(comma + 1).toLatin1()));
        pixmap = QPixmap::fromImage(ProductPhotoCache::cropSquare(image, side));
    }
    if (pixmap.isNull()) {
        m_photo->setPixmap(QPixmap());
        m_photo->setText(QStringLiteral("+"));
    } else {
        pixmap.setDevicePixelRatio(ratio);
        m_photo->setPixmap(pixmap);
    }
    m_removePhoto->setVisible(!m_photoUri.isEmpty());
}

void ProductForm::updatePriceFields()
{
    const bool group = m_pricing->hasGroup();
    m_priceRow->setVisible(!group);
    m_groupAuto->setVisible(group);
}

void ProductForm::updateUnitChips()
{
    const QString unit = m_unit->text().trimmed();
    const QString current = unit.isEmpty() ? QStringLiteral("piece") : unit;
    for (auto* chip : m_unitChips->findChildren<ChipButton*>())
        chip->setChecked(chip->property("unit").toString().compare(current, Qt::CaseInsensitive) == 0);
    m_weightHint->setVisible(current != QLatin1String("piece"));
}

void ProductForm::fillStockFromPackages()
{
    const QList<PricingPackage>& packages = m_pricing->rules().packages;
    double factor = packages.isEmpty() ? 0 : packages.constFirst().factor;
    if (!(factor > 0))
        factor = numberFromInput(
            m_saleUnitFactor->text().trimmed().isEmpty() ? QStringLiteral("x") : m_saleUnitFactor->text());
    if (const auto stock = stockFromPackages(m_cartons->text(), m_loose->text(), factor))
        m_stock->setText(QString::number(*stock, 'g', 15));
}

void ProductForm::fail(const QString& text)
{
    notify({ t(QStringLiteral("message020")), text }, {});
}

std::optional<ProductForm::Prepared> ProductForm::prepare()
{
    double cost = decimalAmount(m_cost->text());
    double price = decimalAmount(m_price->text());
    std::optional<PricingDocument> rules;
    const PricingDocument& current = m_pricing->rules();
    if (m_pricing->hasGroup()) {
        const std::optional<PricingGroup> group = m_pricing->effectiveGroup();
        PricingDocument withGroup = current;
        withGroup.group = group;
        bool valid = group && group->cost > 0 && group->price > 0 && group->quantity >= 1;
        try {
            if (valid)
                readPricing(withGroup.toText());
        } catch (const std::exception&) {
            valid = false;
        }
        if (!valid) {
            fail(t(QStringLiteral("pricing.invalid")));
            return std::nullopt;
        }
        cost = group->cost / group->quantity;
        price = group->price / group->quantity;
        rules = withGroup;
    } else if (current.enabled || !current.offers.isEmpty() || !current.packages.isEmpty()
        || !current.customerPrices.isEmpty()) {
        rules = current;
    }

    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        fail(t(QStringLiteral("message309")));
        return std::nullopt;
    }
    if (!(cost > 0)) {
        fail(t(QStringLiteral("message310")));
        return std::nullopt;
    }
    if (!(price > 0)) {
        fail(t(QStringLiteral("message311")));
        return std::nullopt;
    }
    bool badQuantity = false;
    const std::optional<double> stock = typedQuantity(m_stock->text(), &badQuantity);
    const std::optional<double> threshold = typedQuantity(m_threshold->text(), &badQuantity);
    if (badQuantity) {
        fail(t(QStringLiteral("message312")));
        return std::nullopt;
    }

    std::optional<double> discount;
    if (!m_discount->text().trimmed().isEmpty()) {
        discount = numberFromInput(m_discount->text());
        if (!std::isfinite(*discount) || *discount < 0 || !(*discount < price)) {
            fail(t(QStringLiteral("product.discountInvalid")));
            return std::nullopt;
        }
    }

    std::optional<qint64> expiry;
    const QString expiryText = m_expiry->text().trimmed();
    if (!expiryText.isEmpty()) {
        expiry = parseExpiryInput(expiryText);
        if (!expiry) {
            fail(t(QStringLiteral("product.expiryInvalid")));
            return std::nullopt;
        }
    }
    std::optional<int> reminder;
    if (!m_reminder->text().trimmed().isEmpty()) {
        bool ok = false;
        reminder = m_reminder->text().trimmed().toInt(&ok);
        if (!ok || *reminder < 0 || *reminder > 365) {
            fail(t(QStringLiteral("product.expiryInvalid")));
            return std::nullopt;
        }
    }

    const QString saleUnit = m_saleUnitName->text().trimmed();
    const QString saleFactor = m_saleUnitFactor->text().trimmed();
    const bool hasSaleUnit = !saleUnit.isEmpty() && !saleFactor.isEmpty();
    const QString unit = m_unit->text().trimmed();

    Prepared prepared;
    QJsonObject& input = prepared.input;
    input.insert(QStringLiteral("name"), name);
    // Empty texts are sent so that an edit clears them; the catalogue stores them as absent.
    input.insert(QStringLiteral("barcode"), m_barcode->text().trimmed());
    input.insert(QStringLiteral("sku"), m_sku->text().trimmed());
    input.insert(QStringLiteral("category_id"), m_categories->selectedId());
    input.insert(QStringLiteral("cost_price"), cost);
    input.insert(QStringLiteral("selling_price"), price);
    input.insert(QStringLiteral("stock_quantity"), stock.value_or(isEditing() ? m_oldStock : 0));
    input.insert(QStringLiteral("stock_tracked"), stock.has_value());
    input.insert(QStringLiteral("min_stock_alert"), threshold.value_or(0));
    input.insert(QStringLiteral("unit"), unit.isEmpty() ? QStringLiteral("piece") : unit);
    input.insert(QStringLiteral("sale_unit"), hasSaleUnit ? QJsonValue(saleUnit) : QJsonValue(QJsonValue::Null));
    input.insert(QStringLiteral("sale_unit_factor"),
        hasSaleUnit ? QJsonValue(numberFromInput(saleFactor)) : QJsonValue(QJsonValue::Null));
    input.insert(QStringLiteral("discount_price"), orNull(discount));
    input.insert(QStringLiteral("pricing_rules"), rules ? QJsonValue(rules->toText()) : QJsonValue(QJsonValue::Null));
    input.insert(QStringLiteral("expiry_date"), expiry ? QJsonValue(double(*expiry)) : QJsonValue(QJsonValue::Null));
    input.insert(QStringLiteral("reminder_days"), reminder ? QJsonValue(*reminder) : QJsonValue(QJsonValue::Null));
    if (isEditing() && m_photoRemoved)
        prepared.image = QJsonValue(QJsonValue::Null);
    else if (m_photoChanged)
        prepared.image = m_photoUri;
    return prepared;
}

void ProductForm::confirmZeroDiscount(const Prepared& prepared)
{
    QPointer<ProductForm> self(this);
    confirmAction({ t(QStringLiteral("product.discountZeroTitle")), t(QStringLiteral("product.discountZeroMessage")),
                      QString(), QString(), false },
        [self, prepared](bool confirmed) {
            if (self && confirmed)
                self->checkBarcode(prepared);
        });
}

void ProductForm::checkBarcode(const Prepared& prepared)
{
    const QString barcode = prepared.input.value(QStringLiteral("barcode")).toString();
    if (barcode.isEmpty()) {
        save(prepared);
        return;
    }
    setBusy(true);
    const QString editId = m_editId;
    whenFinished(
        this, m_services.call([barcode, editId](ServiceSet& services) {
            return services.products->hasBarcodeConflict(barcode, editId);
        }),
        [this, prepared](bool conflict) {
            if (!conflict) {
                save(prepared);
                return;
            }
            QPointer<ProductForm> self(this);
            confirmAction({ t(QStringLiteral("products.dupBarcodeTitle")), t(QStringLiteral("products.dupBarcodeBody")),
                              t(QStringLiteral("products.dupContinue")), QString(), false },
                [self, prepared](bool confirmed) {
                    if (!self)
                        return;
                    // Refusing keeps the form open as it is, without a message.
                    if (confirmed)
                        self->save(prepared);
                    else
                        self->setBusy(false);
                });
        },
        [this](const std::exception_ptr& failure) {
            setBusy(false);
            qCWarning(lcProductForm) << "Submit product failed:" << errorMessage(failure, QString());
            fail(errorMessage(failure, t(QStringLiteral("message314"))));
        });
}

void ProductForm::save(const Prepared& prepared)
{
    setBusy(true);
    const QString editId = m_editId;
    whenFinished(
        this, m_services.call([prepared, editId](ServiceSet& services) {
            if (editId.isEmpty())
                return services.products->createProduct(prepared.input, prepared.image);
            services.products->updateProduct(editId, prepared.input, prepared.image);
            return editId;
        }),
        [this](const QString& id) {
            setBusy(false);
            reset();
            close();
            emit saved(id);
        },
        [this](const std::exception_ptr& failure) {
            setBusy(false);
            qCWarning(lcProductForm) << "Submit product failed:" << errorMessage(failure, QString());
            notify({ t(QStringLiteral("message313")), errorMessage(failure, t(QStringLiteral("message314"))) }, {});
        });
}
