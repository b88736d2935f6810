/*
 * Implements the new-purchase modal: supplier chips with a walk-in choice first, product chips
 * that a search narrows once the catalogue is large, quantity and price fields, a switch between
 * base unit and sale unit, and a live total. The chosen supplier and product are kept as ids and
 * looked up in the arrays that setChoices last gave, so the choice survives a reload. Every edit
 * builds a fresh PurchaseDraft to redraw the total. Saving reads the draft and either shows its
 * first error or emits saveRequested with the invoice input. The owner wraps the write in setBusy
 * and calls saved to reset the fields.
 */
#include "features/purchases/ui/PurchaseDialog.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/Units.h"
#include "features/purchases/services/PurchaseDraft.h"
#include "shell/kit/AmountText.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/FlowLayout.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kIdField = QStringLiteral("id");

ThemedLabel* fieldLabel()
{
    return new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
}

// The base unit as the product screens name it: "piece" and the weight and volume units in the
// current language, anything else as the shop wrote it.
QString baseUnitName(const QJsonObject& product)
{
    const QString unit = product.value(QStringLiteral("unit")).toString().trimmed();
    // A blank or missing unit also counts as a piece.
    if (unit.isEmpty() || unit == QLatin1String("piece"))
        return t(QStringLiteral("message180"));
    const QString key = QStringLiteral("weight.") + unit;
    return Translator::hasKey(Translator::language(), key) ? t(key) : unit;
}

// Name, barcode or SKU containing the search, ignoring case.
bool matchesSearch(const QJsonObject& product, const QString& search)
{
    // An empty search would match every product, but shownProducts calls this only with a
    // non-empty one.
    for (const char* field : { "name", "barcode", "sku" }) {
        if (product.value(QLatin1String(field)).toString().contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString stockText(const QJsonObject& product)
{
    // A product with no stock_quantity shows a stock of 0.
    return formatQuantity(product.value(QStringLiteral("stock_quantity")).toDouble(0));
}

} // namespace

PurchaseDialog::PurchaseDialog(QWidget* host)
    : Modal(host)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_supplierLabel(fieldLabel())
    , m_supplierChips(new QWidget)
    , m_productLabel(fieldLabel())
    , m_productSearch(new SearchField)
    , m_productChips(new QWidget)
    , m_productScroll(new VerticalScrollArea)
    , m_supplierGroup(new QButtonGroup(this))
    , m_productGroup(new QButtonGroup(this))
    , m_quantity(new Input)
    , m_price(new Input)
    , m_units(new QWidget)
    , m_baseUnit(new Button(QString(), Button::Variant::Secondary))
    , m_saleUnit(new Button(QString(), Button::Variant::Secondary))
    , m_total(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::primary, ThemedLabel::Placement::Start))
    , m_notes(new Input)
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("purchaseDialog"));
    setMaximumBoxWidth(520);
    m_quantity->setObjectName(QStringLiteral("purchaseQuantity"));
    m_price->setObjectName(QStringLiteral("purchasePrice"));
    m_notes->setObjectName(QStringLiteral("purchaseNotes"));
    m_baseUnit->setObjectName(QStringLiteral("purchaseBaseUnit"));
    m_saleUnit->setObjectName(QStringLiteral("purchaseSaleUnit"));
    m_total->setObjectName(QStringLiteral("purchaseTotal"));
    m_save->setObjectName(QStringLiteral("purchaseSave"));
    m_cancel->setObjectName(QStringLiteral("purchaseCancel"));
    m_supplierGroup->setExclusive(true);
    m_productGroup->setExclusive(true);
    // Each FlowLayout is owned by its chip widget; rebuildChips reaches it later through layout().
    new FlowLayout(m_supplierChips);
    new FlowLayout(m_productChips);

    m_quantity->setPlaceholderText(QStringLiteral("1"));
    // The quantity starts at 1, the same value saved puts back.
    m_quantity->setText(QStringLiteral("1"));
    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    restrictToAmountCharacters(m_quantity->lineEdit());
    m_price->setPlaceholderText(QStringLiteral("0"));
    m_price->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // At most two decimals, whichever decimal mark is typed.
    m_price->lineEdit()->setValidator(new DecimalDraftValidator(m_price->lineEdit()));

    auto* unitRow = new QHBoxLayout(m_units);
    unitRow->setContentsMargins(0, 0, 0, 0);
    unitRow->setSpacing(Theme::Spacing::sm);
    unitRow->addWidget(m_baseUnit, 1);
    unitRow->addWidget(m_saleUnit, 1);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_title);
    layout->addWidget(m_supplierLabel);
    layout->addWidget(m_supplierChips);
    layout->addWidget(m_productLabel);
    layout->addWidget(m_productSearch);
    // A shop has many products: their chips scroll in a box of their own, so the quantity and
    // price stay in view.
    m_productScroll->setPage(m_productChips);
    // This caps the box for now; fitProductBox later sets its exact height from the chips.
    m_productScroll->setMaximumHeight(productBoxHeight);
    layout->addWidget(m_productScroll);
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(Theme::Spacing::sm);
    amounts->addWidget(m_quantity, 1);
    amounts->addWidget(m_price, 1);
    layout->addLayout(amounts);
    layout->addWidget(m_units);
    layout->addWidget(m_total);
    layout->addWidget(m_notes);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    layout->addLayout(buttons);
    setContent(content);

    m_productSearch->setObjectName(QStringLiteral("purchaseProductSearch"));
    // The search stays hidden until setChoices gets more products than can be shown as chips.
    m_productSearch->hide();
    connect(m_productSearch, &SearchField::textEdited, this, &PurchaseDialog::rebuildChips);
    // textChanged also fires on text set from code, so fillPrice and saved redraw the total too.
    connect(m_quantity->lineEdit(), &QLineEdit::textChanged, this, &PurchaseDialog::refreshTotal);
    connect(m_price->lineEdit(), &QLineEdit::textChanged, this, &PurchaseDialog::refreshTotal);
    // Return in the quantity, price or notes field saves, just like the save button.
    for (Input* input : { m_quantity, m_price, m_notes })
        connect(input->lineEdit(), &QLineEdit::returnPressed, this, &PurchaseDialog::requestSave);
    connect(m_baseUnit, &QAbstractButton::clicked, this, [this] { chooseSaleUnit(false); });
    connect(m_saleUnit, &QAbstractButton::clicked, this, [this] { chooseSaleUnit(true); });
    connect(m_save, &QAbstractButton::clicked, this, &PurchaseDialog::requestSave);
    connect(m_cancel, &QAbstractButton::clicked, this, &PurchaseDialog::close);
    connect(this, &Modal::closeRequested, this, &PurchaseDialog::close);
    retranslate();
    hide();
}

void PurchaseDialog::setChoices(const QJsonArray& suppliers, const QJsonArray& products)
{
    m_suppliers = suppliers;
    m_products = products;
    // A supplier chosen earlier stays chosen only if it is in the new list; otherwise the choice
    // falls back to walk-in.
    bool supplierListed = false;
    for (const QJsonValue& value : suppliers)
        supplierListed = supplierListed || value.toObject().value(kIdField).toString() == m_supplierId;
    if (!supplierListed)
        m_supplierId.clear();
    // If no product is chosen, or the chosen one is gone from the new list, the first product is
    // taken with the unit reset to base and its stored cost as the price. An empty list leaves
    // nothing chosen.
    if (chosenProduct().isEmpty()) {
        m_productId.clear();
        if (!products.isEmpty()) {
            m_productId = products.first().toObject().value(kIdField).toString();
            m_inSaleUnit = false;
            fillPrice();
        }
    }
    m_productSearch->setVisible(products.size() > maxProductChips);
    // Built when seen: the screen reloads on every visit, mostly with the form closed.
    if (isVisible())
        rebuildChips();
    else
        m_chipsStale = true;
    // The units and the total are redrawn at once, even when the chip rebuild is put off until the
    // dialog shows.
    refreshUnits();
    refreshTotal();
}

void PurchaseDialog::close()
{
    // Closing only hides the dialog, so the same instance and its typed values come back when it
    // is shown again.
    hide();
}

void PurchaseDialog::setBusy(bool busy)
{
    // While busy, the loading state of the save button also makes requestSave ignore further
    // presses and Return, so one invoice cannot be sent twice.
    m_save->setLoading(busy);
    m_cancel->setEnabled(!busy);
}

void PurchaseDialog::saved()
{
    // Only the quantity, the notes and the unit are reset. Supplier, product and price stay, so
    // another purchase of the same product needs only a new quantity.
    m_quantity->setText(QStringLiteral("1"));
    m_notes->setText(QString());
    chooseSaleUnit(false);
}

void PurchaseDialog::chooseSupplier(const QString& id)
{
    m_supplierId = id;
    // The rebuild moves the checked state to the new supplier's chip.
    rebuildChips();
}

void PurchaseDialog::chooseProduct(const QString& id)
{
    // Choosing a product resets the unit to base and overwrites the price with that product's
    // stored cost, which replaces any price typed for the previous product.
    m_productId = id;
    m_inSaleUnit = false;
    fillPrice();
    rebuildChips();
    refreshUnits();
    refreshTotal();
}

void PurchaseDialog::chooseSaleUnit(bool inSaleUnit)
{
    // The sale unit is taken only when the chosen product has one; otherwise the choice stays on
    // the base unit.
    m_inSaleUnit = inSaleUnit && hasSaleUnit(chosenProduct());
    refreshUnits();
    refreshTotal();
}

QString PurchaseDialog::totalText() const
{
    return m_total->text();
}

QList<ChipButton*> PurchaseDialog::supplierChips() const
{
    QList<ChipButton*> chips;
    // The cast holds because the only code that adds buttons to these groups is addChip, and it
    // adds ChipButtons.
    for (QAbstractButton* button : m_supplierGroup->buttons())
        chips.append(static_cast<ChipButton*>(button));
    return chips;
}

QList<ChipButton*> PurchaseDialog::productChips() const
{
    QList<ChipButton*> chips;
    for (QAbstractButton* button : m_productGroup->buttons())
        chips.append(static_cast<ChipButton*>(button));
    return chips;
}

void PurchaseDialog::rebuildChips()
{
    m_chipsStale = false;
    // Whether focus was on a chip is read before the chips are taken down, because deleting them
    // would move the focus.
    const bool focusInside
        = m_supplierChips->isAncestorOf(focusWidget()) || m_productChips->isAncestorOf(focusWidget());
    // The buttons leave the exclusive groups first, so the groups never keep chips that are about
    // to be deleted.
    for (QAbstractButton* button : m_supplierGroup->buttons())
        m_supplierGroup->removeButton(button);
    for (QAbstractButton* button : m_productGroup->buttons())
        m_productGroup->removeButton(button);
    // A chip's own click rebuilds the rows: its deletion waits for the event loop.
    clearLayout(m_supplierChips->layout(), WidgetDeletion::Deferred);
    clearLayout(m_productChips->layout(), WidgetDeletion::Deferred);

    const auto addChip = [this](QWidget* row, QButtonGroup* group, const QString& text, const QString& id, bool checked,
                             const std::function<void()>& choose) {
        auto* chip = new ChipButton(text);
        chip->setObjectName(QStringLiteral("choice_") + id);
        chip->setChecked(checked);
        group->addButton(chip);
        row->layout()->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, choose);
        return chip;
    };
    // The walk-in chip comes first with an empty id, so its object name is just the prefix. It is
    // checked when no supplier is chosen.
    addChip(m_supplierChips, m_supplierGroup, t(QStringLiteral("message364")), QString(), m_supplierId.isEmpty(),
        [this] { chooseSupplier(QString()); });
    for (const QJsonValue& value : std::as_const(m_suppliers)) {
        const QJsonObject supplier = value.toObject();
        const QString id = supplier.value(kIdField).toString();
        addChip(m_supplierChips, m_supplierGroup, supplier.value(QStringLiteral("name")).toString(), id,
            id == m_supplierId, [this, id] { chooseSupplier(id); });
    }
    ChipButton* chosen = nullptr;
    for (const QJsonObject& product : shownProducts()) {
        const QString id = product.value(kIdField).toString();
        // The chip label ends with the product's current stock and a closing parenthesis, so the
        // stock is in view while choosing.
        ChipButton* chip = addChip(m_productChips, m_productGroup,
            product.value(QStringLiteral("name")).toString() + u' ' + t(QStringLiteral("message383")) + u' '
                + stockText(product) + u')',
            id, id == m_productId, [this, id] { chooseProduct(id); });
        if (id == m_productId)
            chosen = chip;
    }
    // Keyboard use: the focus stays on the chosen chip rather than falling out of the dialog.
    if (focusInside && chosen)
        chosen->setFocus();
    // This waits one turn of the event loop, until the new chips are laid out. The QPointer skips
    // the scroll if the chosen chip was deleted in the meantime.
    QTimer::singleShot(0, this, [this, chip = QPointer<ChipButton>(chosen)] {
        fitProductBox();
        if (chip)
            m_productScroll->ensureWidgetVisible(chip);
    });
}

QList<QJsonObject> PurchaseDialog::shownProducts() const
{
    // A large catalogue would mean thousands of chips: past a screenful the search narrows them,
    // and the chosen product always stays among them.
    const QString search = m_productSearch->text().trimmed();
    QList<QJsonObject> shown;
    bool chosenShown = false;
    for (const QJsonValue& value : m_products) {
        // Matches are taken in catalogue order and stop at maxProductChips; a product past the cap
        // shows up only once the search narrows the list.
        if (shown.size() >= maxProductChips)
            break;
        const QJsonObject product = value.toObject();
        if (!search.isEmpty() && !matchesSearch(product, search))
            continue;
        chosenShown = chosenShown || product.value(kIdField).toString() == m_productId;
        shown.append(product);
    }
    const QJsonObject chosen = chosenProduct();
    // A chosen product that the cap or the search left out is put first, so its chip stays checked
    // and in view.
    if (!chosenShown && !chosen.isEmpty())
        shown.prepend(chosen);
    return shown;
}

void PurchaseDialog::fitProductBox()
{
    // As tall as the chips need, up to the box's height; before the first showing the viewport
    // has no width yet, so the box's usual one stands in.
    int width = m_productScroll->viewport()->width();
    // A viewport narrower than four md spacings is taken to mean it has not been laid out yet.
    if (width < Theme::Spacing::md * 4)
        width = maximumBoxWidth() - 2 * Theme::Spacing::lg;
    const int needed = m_productChips->layout()->heightForWidth(width);
    // The box is never taller than productBoxHeight; chips beyond that height scroll.
    m_productScroll->setFixedHeight(qBound(0, needed, productBoxHeight));
}

void PurchaseDialog::showEvent(QShowEvent* event)
{
    Modal::showEvent(event);
    // Chips that setChoices skipped while the dialog was hidden are built now, before the dialog
    // is painted.
    if (m_chipsStale)
        rebuildChips();
    fitProductBox();
}

void PurchaseDialog::refreshUnits()
{
    const QJsonObject product = chosenProduct();
    m_units->setVisible(hasSaleUnit(product));
    // Switching to a product without a sale unit drops an earlier sale-unit choice.
    if (!hasSaleUnit(product))
        m_inSaleUnit = false;
    m_baseUnit->setTitle(baseUnitName(product));
    // The sale-unit title names the unit and then, in parentheses, how many base units one of it
    // holds.
    m_saleUnit->setTitle(product.value(QStringLiteral("sale_unit")).toString().trimmed() + QStringLiteral(" (1 = ")
        + formatQuantity(product.value(QStringLiteral("sale_unit_factor")).toDouble()) + u' ' + baseUnitName(product)
        + u')');
    // The chosen unit's button is drawn as primary and the other as secondary; that styling is the
    // only sign of the selection.
    m_baseUnit->setVariant(m_inSaleUnit ? Button::Variant::Secondary : Button::Variant::Primary);
    m_saleUnit->setVariant(m_inSaleUnit ? Button::Variant::Primary : Button::Variant::Secondary);
}

void PurchaseDialog::refreshTotal()
{
    // The total multiplies the typed numbers without converting units: a quantity of 2 at a price
    // of 30 shows 60 in either unit.
    const PurchaseDraft draft(chosenProduct(), m_quantity->text(), m_price->text(), m_inSaleUnit);
    m_total->setText(t(QStringLiteral("message386")) + u' ' + formatCurrency(draft.shownTotal()));
}

void PurchaseDialog::fillPrice()
{
    const double cost = chosenProduct().value(QStringLiteral("cost_price")).toDouble(0);
    // A cost that is missing or 0 leaves the price field empty, so its placeholder shows instead
    // of a typed 0.
    m_price->setText(cost > 0 ? formatEditableAmount(cost) : QString());
}

QJsonObject PurchaseDialog::chosenProduct() const
{
    // With no id, or an id that is no longer in m_products, the result is an empty object, which
    // PurchaseDraft::read refuses with its no-product key.
    if (m_productId.isEmpty())
        return {};
    for (const QJsonValue& value : m_products) {
        if (value.toObject().value(kIdField).toString() == m_productId)
            return value.toObject();
    }
    return {};
}

void PurchaseDialog::requestSave()
{
    if (m_save->isLoading())
        return;
    // The draft returns the first fault in this order: no product, an unreadable quantity, a
    // negative price, then a sale-unit quantity that does not give a positive base amount.
    const PurchaseDraft::Reading line
        = PurchaseDraft(chosenProduct(), m_quantity->text(), m_price->text(), m_inSaleUnit).read();
    if (!line.errorKey.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(line.errorKey) }, {});
        return;
    }
    // The input has the shape createPurchase reads: a single item with its quantity in base units
    // and the cost of one base unit.
    QJsonObject input { { QStringLiteral("items"),
        QJsonArray {
            QJsonObject { { QStringLiteral("product_id"), m_productId }, { QStringLiteral("quantity"), line.quantity },
                { QStringLiteral("unit_cost_price"), line.unitCostPrice } } } } };
    if (!m_supplierId.isEmpty())
        input.insert(QStringLiteral("supplier_id"), m_supplierId);
    const QString notes = m_notes->text().trimmed();
    if (!notes.isEmpty())
        input.insert(QStringLiteral("notes"), notes);
    // The base-unit quantity is also sent on its own, next to the input.
    emit saveRequested(input, line.quantity);
}

void PurchaseDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // After a language change the chips, the unit titles and the total are rebuilt too,
        // because they carry translated text that retranslate does not set.
        rebuildChips();
        refreshUnits();
        refreshTotal();
    }
}

void PurchaseDialog::retranslate()
{
    m_title->setText(t(QStringLiteral("message380")));
    m_supplierLabel->setText(t(QStringLiteral("message381")));
    m_productLabel->setText(t(QStringLiteral("message382")));
    m_quantity->setLabel(t(QStringLiteral("message384")));
    m_price->setLabel(t(QStringLiteral("message385")));
    m_notes->setLabel(t(QStringLiteral("message387")));
    m_notes->setPlaceholderText(t(QStringLiteral("message388")));
    m_productSearch->setPlaceholderText(t(QStringLiteral("message338")));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_save->setTitle(t(QStringLiteral("message389")));
}
