#include "features/pos/ui/PosScreen.h"

#include "app/CountLabel.h"
#include "app/CurrencyFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/TillInput.h"
#include "features/cash/services/CashRepository.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/services/PosProductFilter.h"
#include "features/pos/services/PosShortcutAction.h"
#include "features/pos/services/QuantityText.h"
#include "features/pos/services/SearchEnterDecision.h"
#include "features/pos/ui/CashDrawerDialog.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/CreditSaleDialog.h"
#include "features/pos/ui/DiscountDialog.h"
#include "features/pos/ui/HeldBillsController.h"
#include "features/pos/ui/PosCartDrawer.h"
#include "features/pos/ui/PosInvoicePanel.h"
#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosShortcutDispatcher.h"
#include "features/pos/ui/PosSounds.h"
#include "features/pos/ui/QuantityDialog.h"
#include "features/pos/ui/QuickProductDialog.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "features/pos/ui/ScanPanel.h"
#include "features/pos/ui/WaiverDialog.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/services/StockRules.h"
#include "features/sales/services/ActiveSaleSession.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/Modal.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "shell/navigation/ToastHost.h"
#include "shell/theme/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPos, "tillvane.pos")

namespace {

struct TillData
{
    QJsonArray products;
    QJsonArray customers;
    QJsonArray categories;
};

struct DrawerData
{
    double balance = 0;
    QJsonArray movements;
};

// Offered while the catalogue is empty, so a new shop can try the till at once.
struct DemoProduct
{
    const char* nameKey;
    double selling;
    double cost;
    double stock;
    double alert;
    const char* barcode;
    const char* unitKey;
};

constexpr DemoProduct demoProducts[] = {
    { "message212", 50, 35, 50, 10, "6130001001", "message213" },
    { "message214", 125, 100, 35, 5, "6130001002", "message215" },
    { "message216", 420, 340, 20, 5, "6130001003", "message215" },
    { "message217", 160, 120, 30, 5, "6130001004", "message180" },
    { "message218", 80, 60, 45, 10, "6130001005", "message215" },
    { "message219", 240, 190, 25, 5, "6130001006", "message220" },
};

QJsonArray soldProductIds(const QJsonObject& sale)
{
    QJsonArray ids;
    for (const QJsonValue& item : sale.value(QStringLiteral("items")).toArray())
        ids.append(item.toObject().value(QStringLiteral("product_id")));
    return ids;
}

} // namespace

PosScreen::PosScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_session(new ActiveSaleSession(Cart::instance(), context.services, this))
    , m_heldBills(new HeldBillsController(context.heldBills, context.services, this))
    , m_shortcuts(new PosShortcutDispatcher(
          this, [this](PosShortcutAction action) { runShortcut(action); }, [this] { return isDialogOpen(); }))
{
    setObjectName(QStringLiteral("posScreen"));
    m_productArea = buildProductArea();
    // The invoice and the payment panel: side by side on a wide window, stacked otherwise, where
    // the payment panel scrolls rather than squeezing the lines away.
    m_side = new QWidget(this);
    m_invoice = new PosInvoicePanel(m_side);
    m_paymentScroll = new QScrollArea(m_side);
    m_paymentScroll->setObjectName(QStringLiteral("posPaymentScroll"));
    m_paymentScroll->setFrameShape(QFrame::NoFrame);
    m_paymentScroll->setWidgetResizable(true);
    m_paymentScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_paymentScroll->viewport()->setAutoFillBackground(false);
    m_checkout = new CheckoutPanel(context);
    auto* paymentCard = new Card;
    paymentCard->addWidget(m_checkout);
    m_paymentScroll->setWidget(paymentCard);
    m_sideLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_side);
    m_sideLayout->setContentsMargins(0, 0, 0, 0);
    m_sideLayout->setSpacing(Theme::Spacing::md);
    m_sideLayout->addWidget(m_invoice, 1);
    m_sideLayout->addWidget(m_paymentScroll);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(Theme::Spacing::md);
    body->addWidget(m_productArea, 1);
    body->addWidget(m_side);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, Theme::Spacing::sm);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(buildTopBar());
    layout->addLayout(body, 1);

    m_drawer = new PosCartDrawer(this);
    m_drawer->hide();
    m_paymentModal = new Modal(this);
    m_paymentModal->setObjectName(QStringLiteral("posPaymentDialog"));
    auto* holder = new QWidget;
    m_paymentHolder = new QVBoxLayout(holder);
    m_paymentHolder->setContentsMargins(0, 0, 0, 0);
    m_paymentModal->setContent(holder);
    m_paymentModal->hide();
    connect(m_paymentModal, &Modal::closeRequested, m_paymentModal, &QWidget::hide);
    connect(m_drawer, &PosCartDrawer::checkoutRequested, this, &PosScreen::openPaymentDialog);

    m_quantityDialog = new QuantityDialog(this);
    connect(m_quantityDialog, &QuantityDialog::confirmed, this,
        [this](const QJsonObject& product, double quantity, bool replace) {
            addProduct(product, { quantity, replace });
        });
    m_quickDialog = new QuickProductDialog(context.services, this);
    connect(m_quickDialog, &QuickProductDialog::productCreated, this, [this](const QJsonObject& product) {
        const QString id = product.value(QStringLiteral("id")).toString();
        m_quickProducts.insert(id);
        QJsonArray products { product };
        for (const QJsonValue& value : std::as_const(m_products))
            products.append(value);
        m_products = products;
        m_byId.insert(id, product);
        m_invoice->setProducts(m_byId);
        addProduct(product, { 1.0 });
        applyFilter();
    });
    m_cashDialog = new CashDrawerDialog(this);
    connect(m_cashDialog, &CashDrawerDialog::cashLogRequested, this,
        [this] { m_context.frame.navigation()->router().push(QStringLiteral("/cash")); });

    connect(m_invoice, &PosInvoicePanel::decreaseRequested, this, [this](const QString& id) { stepLine(id, -1); });
    connect(m_invoice, &PosInvoicePanel::increaseRequested, this, [this](const QString& id) { stepLine(id, 1); });
    connect(m_invoice, &PosInvoicePanel::quantityTapped, this, &PosScreen::openQuantityFor);
    connect(m_invoice, &PosInvoicePanel::removeRequested, this, &PosScreen::removeLine);
    connect(m_invoice, &PosInvoicePanel::removeLastRequested, this, &PosScreen::removeLastLine);
    connect(m_invoice, &PosInvoicePanel::clearRequested, this, &PosScreen::clearCart);
    connect(m_checkout, &CheckoutPanel::saleRecorded, this, &PosScreen::saleRecorded);
    connect(m_checkout, &CheckoutPanel::holdRequested, m_heldBills, &HeldBillsController::holdCurrentBill);
    connect(m_heldBills, &HeldBillsController::countChanged, this, &PosScreen::updateTopBar);
    connect(m_heldBills, &HeldBillsController::billHeld, m_checkout, &CheckoutPanel::resetInputs);
    connect(&Cart::instance(), &Cart::changed, this, &PosScreen::updateCartMarks);
    connect(m_context.frame.navigation(), &NavigationShell::languageChanged, this, &PosScreen::retranslate);
    connect(&m_context.frame.navigation()->screens(), &ScreenRegistry::screenAdded, this, &PosScreen::updateTopBar);

    // A keyboard scanner types wherever the focus is: bring its keystrokes to the search field.
    qApp->installEventFilter(this);
    retranslate();
    updateLayout();
}

PosScreen::~PosScreen()
{
    qApp->removeEventFilter(this);
}

QWidget* PosScreen::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_title = new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    m_subtitle = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);

    m_heldButton = new Button(QString(), Button::Variant::Secondary, m_topBar);
    m_heldButton->setObjectName(QStringLiteral("posHeldBills"));
    m_shortcutsButton = new Button(QString(), Button::Variant::Ghost, m_topBar);
    m_lanButton = new Button(QString(), Button::Variant::Ghost, m_topBar);
    m_cashChip = new Button(QString(), Button::Variant::Secondary, m_topBar);
    m_cashChip->setObjectName(QStringLiteral("posCashChip"));
    for (Button* button : { m_heldButton, m_shortcutsButton, m_lanButton, m_cashChip })
        button->setSize(Button::Size::Small);

    auto* row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::sm);
    row->addLayout(titles, 1);
    row->addWidget(m_heldButton);
    row->addWidget(m_shortcutsButton);
    row->addWidget(m_lanButton);
    row->addWidget(m_cashChip);

    connect(m_heldButton, &QAbstractButton::clicked, m_heldBills, &HeldBillsController::openList);
    connect(m_shortcutsButton, &QAbstractButton::clicked, this,
        [this] { m_context.frame.navigation()->router().push(QStringLiteral("/shortcuts")); });
    connect(m_lanButton, &QAbstractButton::clicked, this,
        [this] { m_context.frame.navigation()->router().push(QStringLiteral("/lan-sync")); });
    connect(m_cashChip, &QAbstractButton::clicked, this, &PosScreen::openCashDrawer);
    return m_topBar;
}

QWidget* PosScreen::buildProductArea()
{
    auto* area = new QWidget(this);
    m_search = new SearchField(area);
    m_search->setObjectName(QStringLiteral("posSearch"));
    m_search->setAutoFocus(true);
    m_scanToggle = new Button(QString(), Button::Variant::Secondary, area);
    m_scanToggle->setObjectName(QStringLiteral("posScanToggle"));
    m_quickButton = new Button(QString(), Button::Variant::Secondary, area);
    m_quickButton->setObjectName(QStringLiteral("posQuickProduct"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(Theme::Spacing::sm);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_scanToggle);
    searchRow->addWidget(m_quickButton);

    m_count
        = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start, area);
    m_chips = new CategoryChips(area);
    m_scanPanel = new ScanPanel(m_context.services, area);
    m_scanPanel->hide();

    m_gridStack = new QStackedWidget(area);
    m_loadingState = new LoadingState(QString(), m_gridStack);
    m_emptyPage = new QWidget(m_gridStack);
    m_empty = new EmptyState(QString(), QString(), m_emptyPage);
    m_demoButton = new Button(QString(), Button::Variant::Primary, m_emptyPage);
    m_demoButton->setObjectName(QStringLiteral("posDemoProducts"));
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_empty);
    emptyLayout->addWidget(m_demoButton, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(2);
    m_grid = new PosProductGrid(m_gridStack);
    m_gridStack->addWidget(m_loadingState);
    m_gridStack->addWidget(m_emptyPage);
    m_gridStack->addWidget(m_grid);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addLayout(searchRow);
    layout->addWidget(m_chips);
    layout->addWidget(m_scanPanel);
    layout->addWidget(m_count);
    layout->addWidget(m_gridStack, 1);

    connect(m_search, &SearchField::textEdited, this, [this] { applyFilter(); });
    connect(m_search, &SearchField::submitted, this, &PosScreen::submitSearch);
    connect(m_chips, &CategoryChips::selectionChanged, this, [this](const std::optional<QString>& id) {
        m_category = id;
        applyFilter();
    });
    connect(m_chips, &CategoryChips::manageRequested, this,
        [this] { m_context.frame.navigation()->router().push(QStringLiteral("/categories")); });
    connect(
        m_grid, &PosProductGrid::productActivated, this, [this](const QJsonObject& product) { addProduct(product); });
    connect(m_scanToggle, &QAbstractButton::clicked, this, &PosScreen::toggleScan);
    connect(m_quickButton, &QAbstractButton::clicked, this, [this] { m_quickDialog->openEmpty(); });
    connect(m_demoButton, &QAbstractButton::clicked, this, &PosScreen::addDemoProducts);
    connect(m_scanPanel, &ScanPanel::productScanned, this, [this](const QJsonObject& product) {
        if (m_quantityDialog->isVisible())
            return;
        if (addProduct(product, {}, true))
            playScanSuccess();
    });
    connect(m_scanPanel, &ScanPanel::productNotFound, this, [] { playScanError(); });
    connect(m_scanPanel, &ScanPanel::scanFailed, this, [] { playScanError(); });
    connect(m_scanPanel, &ScanPanel::closeRequested, this, [this] {
        m_scanPanel->hide();
        m_scanToggle->setVariant(Button::Variant::Secondary);
    });
    return area;
}

void PosScreen::reload()
{
    m_loading = true;
    if (!m_loadedOnce)
        m_gridStack->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_context.services.call([](ServiceSet& services) {
            TillData data;
            data.products = services.products->getAllProducts();
            // A failure of the side lists leaves them empty; the products still show.
            try {
                data.customers = services.customers->getAllCustomers();
            } catch (...) {
            }
            try {
                data.categories = services.categories->getAllCategories();
            } catch (...) {
            }
            return data;
        }),
        [this](const TillData& data) {
            m_products = data.products;
            m_byId.clear();
            for (const QJsonValue& value : std::as_const(m_products)) {
                const QJsonObject product = value.toObject();
                m_byId.insert(product.value(QStringLiteral("id")).toString(), product);
            }
            m_customers = data.customers;
            m_categories = data.categories;
            m_chips->setCategories(m_categories);
            m_checkout->setCustomers(m_customers);
            m_invoice->setProducts(m_byId);
            m_loading = false;
            m_loadedOnce = true;
            applyFilter();
            emit loaded();
        },
        [this](const std::exception_ptr& failure) {
            qCWarning(lcPos) << "Error loading POS data:" << describeFailure(failure);
            m_loading = false;
            m_loadedOnce = true;
            applyFilter();
            emit loaded();
        });

    whenFinished(
        this, m_context.services.call([](ServiceSet& services) {
            DrawerData data;
            data.balance = services.cash->getBalance();
            const QJsonArray newest = services.cash->getRecentMovements(CashDrawerDialog::shownMovements);
            for (const QJsonValue& movement : newest)
                data.movements.append(movement);
            return data;
        }),
        [this](const DrawerData& data) {
            m_balance = data.balance;
            m_movements = data.movements;
            updateTopBar();
        },
        [](const std::exception_ptr& failure) {
            qCWarning(lcPos) << "Failed to load cash balance:" << describeFailure(failure);
        });
}

bool PosScreen::addProduct(const QJsonObject& product, const TillAddOptions& options, bool silent)
{
    const TillAddResult result = addProductToCart(Cart::instance(), product, options);
    switch (result.outcome) {
    case TillAddResult::Outcome::Added:
        if (!silent)
            playAddToCart();
        return true;
    case TillAddResult::Outcome::NeedsQuantity:
        m_scanPanel->setVisible(false);
        m_quantityDialog->openFor(product);
        return false;
    case TillAddResult::Outcome::OutOfStock:
        notify({ t(QStringLiteral("message224")), t(QStringLiteral("message225")) }, {});
        return false;
    case TillAddResult::Outcome::Oversell:
        askOversell(product, result.quantity, options.replace, silent);
        return false;
    }
    return false;
}

void PosScreen::askOversell(const QJsonObject& product, double quantity, bool replace, bool silent)
{
    const double inCart = replace ? 0 : [&] {
        for (const CartLine& line : Cart::instance().state().items) {
            if (line.productId == product.value(QStringLiteral("id")).toString())
                return line.quantity;
        }
        return 0.0;
    }();
    ConfirmOptions options;
    options.title = product.value(QStringLiteral("name")).toString();
    options.message = t(QStringLiteral("pos.oversellWarning"),
        { { QStringLiteral("quantity"), formatQuantity(inCart + quantity) },
            { QStringLiteral("stock"), formatQuantity(product.value(QStringLiteral("stock_quantity")).toDouble()) } });
    options.confirmText = t(QStringLiteral("pos.oversellYes"));
    options.cancelText = t(QStringLiteral("pos.oversellNo"));
    options.danger = false;
    QPointer<PosScreen> self(this);
    confirmAction(options, [self, product, quantity, replace, silent](bool yes) {
        if (!self || !yes)
            return;
        putProductInCart(Cart::instance(), product, quantity, replace, true);
        if (!silent)
            playAddToCart();
    });
}

void PosScreen::submitSearch()
{
    const QString text = m_search->text();
    const QJsonArray shown = filterPosProducts(m_products, m_category.value_or(QString()), text);
    const SearchEnterDecision decision = SearchEnterDecision::decide(text, m_products, shown, m_lastSingleText,
        !Cart::instance().state().items.isEmpty(), m_checkout->isRecording());
    using Action = SearchEnterDecision::Action;
    const auto announceAdded = [this](const QJsonObject& product) {
        playScanSuccess();
        toast(t(QStringLiteral("pos.scanAdded"),
            { { QStringLiteral("name"), product.value(QStringLiteral("name")).toString() } }));
        m_search->setText(QString());
        applyFilter();
    };
    switch (decision.action) {
    case Action::Nothing:
        return;
    case Action::AddByBarcode:
        if (addProduct(decision.product, {}, true))
            announceAdded(decision.product);
        return;
    case Action::AddSingleResult:
        if (addProduct(decision.product, {}, true)) {
            announceAdded(decision.product);
            m_lastSingleText = text;
        } else {
            m_lastSingleText.clear();
        }
        return;
    case Action::CompleteSale:
        m_lastSingleText.clear();
        m_checkout->confirmCashSale();
        return;
    case Action::ForgetRepeat:
        m_lastSingleText.clear();
        return;
    case Action::Ambiguous:
        toast(t(QStringLiteral("pos.scanAmbiguous")));
        return;
    case Action::NoMatch:
        playScanError();
        toast(t(QStringLiteral("pos.scanNoMatch")));
        return;
    }
}

void PosScreen::runShortcut(PosShortcutAction action)
{
    const bool sellable = !Cart::instance().state().items.isEmpty() && !m_checkout->isRecording();
    switch (action) {
    case PosShortcutAction::FocusSearch:
        m_search->focusField();
        return;
    case PosShortcutAction::CloseModal:
        if (m_quickDialog->isVisible() && !m_quickDialog->isBusy())
            m_quickDialog->close();
        else if (m_checkout->closeTopDialog())
            return;
        else if (m_quantityDialog->isVisible())
            m_quantityDialog->close();
        else if (m_scanPanel->isVisible())
            emit m_scanPanel->closeRequested();
        else if (m_heldBills->isListOpen())
            m_heldBills->closeList();
        else if (m_cashDialog->isVisible())
            m_cashDialog->close();
        else if (m_paymentModal->isVisible())
            m_paymentModal->hide();
        return;
    case PosShortcutAction::RemoveLast:
        removeLastLine();
        return;
    case PosShortcutAction::CompleteSale:
        if (sellable)
            m_checkout->confirmCashSale();
        return;
    case PosShortcutAction::DebtSale:
        if (sellable)
            m_checkout->openCreditDialog();
        return;
    case PosShortcutAction::HoldBill:
        if (sellable)
            m_heldBills->holdCurrentBill();
        return;
    }
}

bool PosScreen::isDialogOpen() const
{
    const DialogHost* dialogs = DialogHost::current();
    return m_quantityDialog->isVisible() || m_quickDialog->isVisible() || m_cashDialog->isVisible()
        || m_scanPanel->isVisible() || m_heldBills->isListOpen() || m_checkout->hasOpenDialog()
        || m_paymentModal->isVisible() || (dialogs && dialogs->isShowing());
}

void PosScreen::stageForScreenshot(const QString& what)
{
    if (what == QLatin1String("cart")) {
        Cart::instance().clearCart();
        const double quantities[] = { 2, 1, 3, 1, 1 };
        int added = 0;
        for (const QJsonValue& value : std::as_const(m_products)) {
            const QJsonObject product = value.toObject();
            if (added == 5)
                break;
            if (needsQuantityDialog(product) || isOutOfStock(product) || isLowStock(product))
                continue;
            if (addProductToCart(Cart::instance(), product, { quantities[added] }).outcome
                == TillAddResult::Outcome::Added)
                ++added;
        }
    } else if (what == QLatin1String("receipt")) {
        if (Cart::instance().state().items.isEmpty())
            stageForScreenshot(QStringLiteral("cart"));
        m_checkout->confirmCashSale();
    } else if (what == QLatin1String("done")) {
        while (m_checkout->closeTopDialog()) { }
        Cart::instance().clearCart();
    }
}

void PosScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
    m_session->tillFocused();
}

void PosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}

void PosScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool PosScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != window())
        return false;
    if (PosShortcutDispatcher::isTextField(widget) || isDialogOpen())
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace())
        return false;
    // Typed (or scanned) while the focus sat on a tile or a button: it belongs in the search.
    m_search->focusField();
    m_search->lineEdit()->insert(text);
    applyFilter();
    return true;
}

void PosScreen::applyFilter()
{
    const QString text = m_search->text();
    const QJsonArray shown = filterPosProducts(m_products, m_category.value_or(QString()), text);
    m_grid->setProducts(shown);
    updateCartMarks();
    m_count->setText(countLabel(QString::number(shown.size()), t(QStringLiteral("message271"))));
    if (m_loading && !m_loadedOnce) {
        m_gridStack->setCurrentWidget(m_loadingState);
    } else if (shown.isEmpty()) {
        const bool searching = !text.trimmed().isEmpty() || m_category;
        m_empty->setTitle(t(searching ? QStringLiteral("message039") : QStringLiteral("message274")));
        m_empty->setMessage(t(searching ? QStringLiteral("message275") : QStringLiteral("message276")));
        m_demoButton->setVisible(!searching && m_products.isEmpty());
        m_gridStack->setCurrentWidget(m_emptyPage);
    } else {
        m_gridStack->setCurrentWidget(m_grid);
    }
}

void PosScreen::updateLayout()
{
    const bool tall = height() >= tallMinHeight;
    if (m_subtitle)
        m_subtitle->setVisible(tall);
    m_tallWide = tall;
    m_grid->setCompactTiles(!tall);

    const bool narrow = width() < wideMinWidth;
    if (narrow != m_narrow || !m_side->isVisible() == narrow) {
        m_narrow = narrow;
        if (narrow) {
            // The invoice moves into the bottom sheet and the payment panel into its dialog.
            m_side->hide();
            m_drawer->setContent(m_invoice);
            m_paymentHolder->addWidget(m_paymentScroll);
            m_invoice->setMinimumWidth(0);
            m_invoice->setMaximumWidth(QWIDGETSIZE_MAX);
            m_paymentScroll->setMinimumWidth(0);
            m_paymentScroll->setMaximumWidth(QWIDGETSIZE_MAX);
            m_paymentScroll->setMaximumHeight(QWIDGETSIZE_MAX);
            m_drawer->show();
        } else {
            m_paymentModal->hide();
            m_drawer->hide();
            m_sideLayout->insertWidget(0, m_invoice, 1);
            m_sideLayout->addWidget(m_paymentScroll);
            m_side->show();
        }
        m_grid->setNarrow(narrow);
    }
    if (narrow) {
        m_drawer->place(m_scanPanel->isVisible());
        // The grid ends above the collapsed sheet.
        m_productArea->setContentsMargins(0, 0, 0, PosCartDrawer::collapsedHeight(height(), m_scanPanel->isVisible()));
        m_checkout->setWideLayout(false);
        return;
    }
    m_productArea->setContentsMargins(0, 0, 0, 0);
    if (width() >= threeColumnWidth) {
        m_sideLayout->setDirection(QBoxLayout::LeftToRight);
        m_invoice->setFixedWidth(linesColumnWidth);
        m_paymentScroll->setFixedWidth(paymentColumnWidth);
        m_paymentScroll->setMaximumHeight(QWIDGETSIZE_MAX);
        m_side->setFixedWidth(linesColumnWidth + paymentColumnWidth + Theme::Spacing::md);
    } else {
        // Stacked: the payment panel scrolls rather than squeezing the lines away.
        const int side = std::min(invoiceWidth, std::max(360, width() / 2 - Theme::Spacing::md));
        m_sideLayout->setDirection(QBoxLayout::TopToBottom);
        m_invoice->setMinimumWidth(0);
        m_invoice->setMaximumWidth(QWIDGETSIZE_MAX);
        m_paymentScroll->setMinimumWidth(0);
        m_paymentScroll->setMaximumWidth(QWIDGETSIZE_MAX);
        m_paymentScroll->setMaximumHeight(std::max(260, height() * 3 / 5));
        m_side->setFixedWidth(side);
    }
    m_checkout->setWideLayout(true);
}

void PosScreen::updateCartMarks()
{
    m_drawer->checkoutButton()->setTitle(t(
        QStringLiteral("pos.checkout"), { { QStringLiteral("total"), formatCurrency(Cart::instance().getTotal()) } }));
    m_drawer->checkoutButton()->setEnabled(!Cart::instance().state().items.isEmpty());
    QHash<QString, double> quantities;
    for (const CartLine& line : Cart::instance().state().items)
        quantities[line.productId] += line.quantity;
    m_grid->setCartQuantities(quantities);
    // A sold-out product leaves the filter memory once the cart is emptied elsewhere.
    if (Cart::instance().state().items.isEmpty())
        m_lastSingleText.clear();
}

void PosScreen::updateTopBar()
{
    const int held = m_heldBills->count();
    m_heldButton->setVisible(held > 0);
    m_heldButton->setTitle(t(QStringLiteral("heldbills.open"), { { QStringLiteral("count"), held } }));
    m_shortcutsButton->setVisible(routeExists(QStringLiteral("/shortcuts")));
    m_lanButton->setVisible(routeExists(QStringLiteral("/lan-sync")));
    m_cashChip->setTitle(t(QStringLiteral("cash.balance")) + QStringLiteral(" · ") + formatCurrency(m_balance));
}

void PosScreen::retranslate()
{
    m_title->setText(t(QStringLiteral("message267")));
    m_subtitle->setText(t(QStringLiteral("message268")));
    m_shortcutsButton->setTitle(t(QStringLiteral("shortcuts.title")));
    m_lanButton->setTitle(t(QStringLiteral("lan.title")));
    m_search->setPlaceholderText(t(QStringLiteral("message270")));
    m_scanToggle->setTitle(t(QStringLiteral("pos.scan")));
    m_quickButton->setTitle(t(QStringLiteral("pos.manualAction")));
    m_loadingState->setMessage(t(QStringLiteral("message273")));
    m_demoButton->setTitle(t(m_addingDemo ? QStringLiteral("message277") : QStringLiteral("message278")));
    updateTopBar();
    applyFilter();
}

void PosScreen::stepLine(const QString& productId, double delta)
{
    const QJsonObject product = productById(productId);
    // Weighed, volume, secondary-unit and packaged goods are stepped through their dialog.
    if (!product.isEmpty() && needsQuantityDialog(product)) {
        openQuantityFor(productId);
        return;
    }
    double quantity = 0;
    for (const CartLine& line : Cart::instance().state().items) {
        if (line.productId == productId)
            quantity = line.quantity;
    }
    const QuantityStep step = applyQuantityDelta(quantity, delta, stockOf(productId));
    if (step.result == QLatin1String("blocked-stock")) {
        if (!product.isEmpty())
            askOversell(product, quantity + 1, true, false);
        return;
    }
    if (step.result == QLatin1String("changed"))
        Cart::instance().updateQuantity(productId, step.quantity);
}

void PosScreen::openQuantityFor(const QString& productId)
{
    const QJsonObject product = productById(productId);
    if (product.isEmpty())
        return;
    double quantity = 0;
    for (const CartLine& line : Cart::instance().state().items) {
        if (line.productId == productId)
            quantity = line.quantity;
    }
    m_quantityDialog->openFor(product, formatQuantity(quantity).replace(QLatin1Char(','), QLatin1Char('.')), true);
}

void PosScreen::removeLine(const QString& productId)
{
    Cart::instance().removeFromCart(productId);
    if (m_quickProducts.contains(productId))
        deleteQuickProduct(productId);
}

void PosScreen::removeLastLine()
{
    const QList<CartLine>& items = Cart::instance().state().items;
    if (!items.isEmpty())
        removeLine(items.first().productId);
}

void PosScreen::clearCart()
{
    if (Cart::instance().state().items.isEmpty())
        return;
    ConfirmOptions options;
    options.title = t(QStringLiteral("message252"));
    options.message = t(QStringLiteral("message253"));
    options.confirmText = t(QStringLiteral("message075"));
    QPointer<PosScreen> self(this);
    confirmAction(options, [self](bool yes) {
        if (!self || !yes)
            return;
        const QSet<QString> quick = self->m_quickProducts;
        self->m_quickProducts.clear();
        for (const QString& id : quick)
            self->deleteQuickProduct(id);
        Cart::instance().clearCart();
        self->m_checkout->resetInputs();
    });
}

void PosScreen::deleteQuickProduct(const QString& id)
{
    m_quickProducts.remove(id);
    m_context.services.call([id](ServiceSet& services) { services.products->deleteProduct(id); })
        .onFailed(this,
            [](const std::exception& error) { qCWarning(lcPos) << "quick product cleanup failed:" << error.what(); });
}

void PosScreen::saleRecorded(const QString& saleId, const QJsonObject& sale, bool itemsSold)
{
    if (itemsSold) {
        m_session->closeActiveSession(saleId);
        for (const QJsonValue& id : soldProductIds(sale))
            m_quickProducts.remove(id.toString());
        // A quick product sold through the cart leaves the set even when the sale lists it otherwise.
        for (const CartLine& line : Cart::instance().state().items)
            m_quickProducts.remove(line.productId);
    }
    m_lastSingleText.clear();
    m_paymentModal->hide();
    reload();
}

void PosScreen::openPaymentDialog()
{
    if (Cart::instance().state().items.isEmpty())
        return;
    m_paymentModal->open();
}

void PosScreen::addDemoProducts()
{
    if (m_addingDemo)
        return;
    m_addingDemo = true;
    m_demoButton->setLoading(true);
    m_demoButton->setTitle(t(QStringLiteral("message277")));
    QList<QJsonObject> inputs;
    for (const DemoProduct& demo : demoProducts) {
        inputs.append({ { QStringLiteral("name"), t(QString::fromLatin1(demo.nameKey)) },
            { QStringLiteral("selling_price"), demo.selling }, { QStringLiteral("cost_price"), demo.cost },
            { QStringLiteral("stock_quantity"), demo.stock }, { QStringLiteral("min_stock_alert"), demo.alert },
            { QStringLiteral("barcode"), QString::fromLatin1(demo.barcode) },
            { QStringLiteral("unit"), t(QString::fromLatin1(demo.unitKey)) } });
    }
    m_context.services
        .call([inputs](ServiceSet& services) {
            for (const QJsonObject& input : inputs)
                services.products->createProduct(input);
        })
        .then(this,
            [this] {
                m_addingDemo = false;
                m_demoButton->setLoading(false);
                notify({ t(QStringLiteral("message221")), t(QStringLiteral("message222")) }, {});
                reload();
            })
        .onFailed(this, [this](const std::exception& error) {
            m_addingDemo = false;
            m_demoButton->setLoading(false);
            notify({ t(QStringLiteral("message020")), errorMessage(error, QStringLiteral("message223")) }, {});
            reload();
        });
}

void PosScreen::toggleScan()
{
    const bool show = !m_scanPanel->isVisible();
    if (show)
        primePosAudio();
    m_scanPanel->setVisible(show);
    updateLayout();
    m_scanToggle->setVariant(show ? Button::Variant::Primary : Button::Variant::Secondary);
}

void PosScreen::openCashDrawer()
{
    m_cashDialog->showMovements(m_balance, m_movements, routeExists(QStringLiteral("/cash")));
}

std::optional<double> PosScreen::stockOf(const QString& productId) const
{
    return availableStock(productById(productId));
}

QJsonObject PosScreen::productById(const QString& id) const
{
    return m_byId.value(id);
}

bool PosScreen::routeExists(const QString& path) const
{
    return m_context.frame.navigation()->screens().contains(path);
}
