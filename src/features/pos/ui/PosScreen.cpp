/*
 * Builds the till from its parts and wires them so that each way of adding a product (a tile,
 * Enter in the search, a keyboard scan, a camera scan, the quantity dialog, a new quick product)
 * ends in addProduct and from there in TillCartEditor::add. Each show calls reload. When the
 * catalogue arrives, catalogueLoaded hands categories, customers and products to the panels and
 * emits loaded. The Cart singleton is the shared state: its changes redraw the checkout button and
 * the grid's quantity marks, and an empty cart blocks finishing, holding or crediting a sale.
 * m_lastSingleText holds the last typed search that added a single result and feeds
 * SearchEnterDecision.
 */
#include "features/pos/ui/PosScreen.h"

#include "app/CurrencyFormat.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/services/CashDrawerSnapshot.h"
#include "features/pos/services/PosShortcutAction.h"
#include "features/pos/services/QuickProductCleanup.h"
#include "features/pos/services/SearchEnterDecision.h"
#include "features/pos/services/TillCatalogue.h"
#include "features/pos/ui/CashDrawerDialog.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/HeldBillsController.h"
#include "features/pos/ui/PosCartDrawer.h"
#include "features/pos/ui/PosInvoicePanel.h"
#include "features/pos/ui/PosProductArea.h"
#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosResponsiveLayout.h"
#include "features/pos/ui/PosSearchBar.h"
#include "features/pos/ui/PosShortcutDispatcher.h"
#include "features/pos/ui/PosSounds.h"
#include "features/pos/ui/PosTopBar.h"
#include "features/pos/ui/QuantityDialog.h"
#include "features/pos/ui/QuickProductDialog.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "features/pos/ui/ScanPanel.h"
#include "features/pos/ui/ScannerKeystrokeRedirect.h"
#include "features/pos/ui/TillCartEditor.h"
#include "features/pos/ui/TillTabOrder.h"
#include "features/sales/services/ActiveSaleSession.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/Modal.h"
#include "shell/kit/SearchField.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "shell/navigation/ToastHost.h"

#include <QEvent>

// The shortcut dispatcher gets runShortcut to act and isDialogOpen to ask, so shortcuts check open
// dialogs with the same test the scanner redirect uses.
PosScreen::PosScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_session(new ActiveSaleSession(Cart::instance(), context.services, this))
    , m_heldBills(new HeldBillsController(context.heldBills, context.services, this))
    , m_shortcuts(new PosShortcutDispatcher(
          this, [this](PosShortcutAction action) { runShortcut(action); }, [this] { return isDialogOpen(); }))
    , m_catalogue(new TillCatalogue(context.services, this))
    , m_drawerSnapshot(new CashDrawerSnapshot(context.services, this))
    , m_quickProducts(new QuickProductCleanup(context.services, this))
{
    setObjectName(QStringLiteral("posScreen"));
    // Made in reading order: products, invoice, payment, then the top bar (Tab keeps to it).
    m_area = new PosProductArea(context.services, this);
    m_search = m_area->searchField();
    m_grid = m_area->grid();
    m_scanPanel = m_area->scanPanel();
    m_invoice = new PosInvoicePanel(this);
    // Checkout and top bar are made without a parent; PosResponsiveLayout decides where they sit,
    // beside the grid or inside its sheet and dialog.
    m_checkout = new CheckoutPanel(context);
    m_topBar = new PosTopBar;
    // Must come before reading the drawer and payment dialog, which the layout creates.
    m_layout = new PosResponsiveLayout(this, m_topBar, m_area, m_grid, m_invoice, m_checkout);
    m_drawer = m_layout->drawer();
    m_paymentModal = m_layout->paymentDialog();
    // The list is the Tab order, in the same reading order the widgets were made in.
    m_tabOrder = std::make_unique<TillTabOrder>(QList<QWidget*> { m_area, m_invoice, m_checkout, m_topBar });

    m_quantityDialog = new QuantityDialog(this);
    connect(m_quantityDialog, &QuantityDialog::confirmed, this,
        [this](const QJsonObject& product, double quantity, bool replace) {
            // replace is passed through with the quantity, so the editor can tell a set quantity
            // from an added one.
            addProduct(product, { quantity, replace });
        });
    m_quickDialog = new QuickProductDialog(context.services, this);
    // Marks the new product as quick, puts it first in the catalogue and refreshes the invoice's
    // product map before adding one unit. The filter is then applied again so the grid shows it.
    connect(m_quickDialog, &QuickProductDialog::productCreated, this, [this](const QJsonObject& product) {
        m_quickProducts->remember(product.value(QStringLiteral("id")).toString());
        m_catalogue->addFirst(product);
        m_invoice->setProducts(m_catalogue->productsById());
        addProduct(product, { 1.0 });
        applyFilter();
    });
    // The editor shares the catalogue and quick-product set with this screen and opens the
    // quantity dialog itself when a product asks for one.
    m_cart = new TillCartEditor(*m_catalogue, *m_quickProducts, m_quantityDialog, m_scanPanel, this);
    m_cashDialog = new CashDrawerDialog(this);
    connect(m_cashDialog, &CashDrawerDialog::cashLogRequested, this, [this] { openRoute(QStringLiteral("/cash")); });

    connectProductArea();
    connectTopBar();
    connect(m_drawer, &PosCartDrawer::checkoutRequested, this, &PosScreen::openPaymentDialog);
    // The invoice's minus and plus buttons step the line by one unit either way.
    connect(
        m_invoice, &PosInvoicePanel::decreaseRequested, m_cart, [this](const QString& id) { m_cart->step(id, -1); });
    connect(m_invoice, &PosInvoicePanel::increaseRequested, m_cart, [this](const QString& id) { m_cart->step(id, 1); });
    connect(m_invoice, &PosInvoicePanel::quantityTapped, m_cart, &TillCartEditor::openQuantityFor);
    connect(m_invoice, &PosInvoicePanel::removeRequested, m_cart, &TillCartEditor::remove);
    connect(m_invoice, &PosInvoicePanel::removeLastRequested, m_cart, &TillCartEditor::removeLast);
    connect(m_invoice, &PosInvoicePanel::clearRequested, m_cart, &TillCartEditor::clear);
    // A cleared cart and a held bill both empty the payment inputs, so the next sale starts blank.
    connect(m_cart, &TillCartEditor::cleared, m_checkout, &CheckoutPanel::resetInputs);
    connect(m_checkout, &CheckoutPanel::saleRecorded, this, &PosScreen::saleRecorded);
    connect(m_checkout, &CheckoutPanel::holdRequested, m_heldBills, &HeldBillsController::holdCurrentBill);
    connect(m_heldBills, &HeldBillsController::countChanged, this, &PosScreen::updateTopBar);
    connect(m_heldBills, &HeldBillsController::billHeld, m_checkout, &CheckoutPanel::resetInputs);
    connect(m_catalogue, &TillCatalogue::loaded, this, &PosScreen::catalogueLoaded);
    // A failed load still leaves the loading state: the filter runs again, hasLoaded now holds,
    // and loaded is emitted so anyone waiting stops.
    connect(m_catalogue, &TillCatalogue::loadFailed, this, [this] {
        applyFilter();
        emit loaded();
    });
    connect(m_drawerSnapshot, &CashDrawerSnapshot::changed, this, &PosScreen::updateTopBar);
    connect(&Cart::instance(), &Cart::changed, this, &PosScreen::updateCartMarks);
    connect(m_context.frame.navigation(), &NavigationShell::languageChanged, this, &PosScreen::retranslate);
    // Route buttons depend on registered screens, so a screen registered later updates the top
    // bar.
    connect(&m_context.frame.navigation()->screens(), &ScreenRegistry::screenAdded, this, &PosScreen::updateTopBar);

    // The redirect sends a scanner's keystrokes to the search unless a dialog is open. Plain
    // typing only re-filters; a finished code goes to takeScannedCode.
    m_scannerRedirect = new ScannerKeystrokeRedirect(this, m_search, [this] { return isDialogOpen(); });
    connect(m_scannerRedirect, &ScannerKeystrokeRedirect::redirected, this, &PosScreen::applyFilter);
    connect(m_scannerRedirect, &ScannerKeystrokeRedirect::scanned, this, &PosScreen::takeScannedCode);
    // The next sale starts where sales start: in the search.
    connect(m_checkout->receiptDialog(), &ReceiptDialog::closed, this, [this] {
        // Skipped when another dialog is up, so focus is not taken from it.
        if (isVisible() && !isDialogOpen())
            m_search->focusField();
    });
    // retranslate also fills the top bar and the grid, so everything has its text before the first
    // layout.
    retranslate();
    updateLayout();
}

PosScreen::~PosScreen()
{
    // Off the application's keys before the screen's parts go.
    delete m_scannerRedirect;
}

void PosScreen::connectProductArea()
{
    connect(m_area, &PosProductArea::filterChanged, this, &PosScreen::applyFilter);
    // Starter products added from the empty state are read back in through a full reload.
    connect(m_area, &PosProductArea::starterProductsAdded, this, &PosScreen::reload);
    connect(m_search, &SearchField::submitted, this, &PosScreen::submitSearch);
    connect(
        m_area->chips(), &CategoryChips::manageRequested, this, [this] { openRoute(QStringLiteral("/categories")); });
    connect(
        m_grid, &PosProductGrid::productActivated, this, [this](const QJsonObject& product) { addProduct(product); });
    connect(m_area->searchBar(), &PosSearchBar::scanToggled, this, &PosScreen::toggleScan);
    connect(m_area->searchBar(), &PosSearchBar::quickProductRequested, this, [this] { m_quickDialog->openEmpty(); });
    // A camera scan is dropped while the quantity dialog asks for a previous one. The success
    // sound plays only if the product went into the cart right away.
    connect(m_scanPanel, &ScanPanel::productScanned, this, [this](const QJsonObject& product) {
        if (m_quantityDialog->isVisible())
            return;
        if (addProduct(product, {}, true))
            playScanSuccess();
    });
    // A code with no product and a failed scan sound the same.
    connect(m_scanPanel, &ScanPanel::productNotFound, this, [] { playScanError(); });
    connect(m_scanPanel, &ScanPanel::scanFailed, this, [] { playScanError(); });
}

void PosScreen::connectTopBar()
{
    connect(m_topBar, &PosTopBar::heldBillsRequested, m_heldBills, &HeldBillsController::openList);
    connect(m_topBar, &PosTopBar::shortcutsRequested, this, [this] { openRoute(QStringLiteral("/shortcuts")); });
    connect(m_topBar, &PosTopBar::lanSyncRequested, this, [this] { openRoute(QStringLiteral("/lan-sync")); });
    connect(m_topBar, &PosTopBar::cashRequested, this, &PosScreen::openCashDrawer);
}

void PosScreen::reload()
{
    // The first-load placeholder is shown only before any load has finished; later reloads keep
    // the current grid on screen.
    if (!m_catalogue->hasLoaded())
        m_area->showFirstLoad();
    m_catalogue->reload();
    // The drawer balance and movements are read again with the catalogue, so the top bar's balance
    // stays current.
    m_drawerSnapshot->reload(CashDrawerDialog::shownMovements);
}

bool PosScreen::isLoading() const
{
    return m_catalogue->isLoading();
}

bool PosScreen::hasLoaded() const
{
    return m_catalogue->hasLoaded();
}

void PosScreen::catalogueLoaded()
{
    // Products go to the invoice before the filter runs, so lines and tiles draw from the same
    // data.
    m_area->chips()->setCategories(m_catalogue->categories());
    m_checkout->setCustomers(m_catalogue->customers());
    m_invoice->setProducts(m_catalogue->productsById());
    applyFilter();
    emit loaded();
}

bool PosScreen::addProduct(const QJsonObject& product, const TillAddOptions& options, bool silent)
{
    // The result tells callers whether to announce the add: false means it did not go in now.
    return m_cart->add(product, options, silent);
}

void PosScreen::submitSearch()
{
    if (m_search->text().trimmed().isEmpty()) {
        // Enter in the empty search finishes the sale, as it does in the amount paid.
        if (!Cart::instance().state().items.isEmpty() && !m_checkout->isRecording())
            m_checkout->confirmCashSale();
        return;
    }
    // Non-empty text is treated as typed, which allows the repeat-Enter path that a scan never
    // takes.
    lookUpSearch(false);
}

void PosScreen::takeScannedCode(const QString& code)
{
    // A scan over the receipt is the first article of the next sale.
    if (ReceiptDialog* receipt = m_checkout->receiptDialog(); receipt->isVisible())
        receipt->close();
    // A blocked scan leaves the search text alone and only sounds an error, so the code is not
    // typed into a screen waiting on a dialog.
    if (blocksScans()) {
        playScanError();
        return;
    }
    // The code goes through the search field, so a scan and a typed barcode follow the same
    // lookup.
    m_search->setText(code);
    lookUpSearch(true);
}

bool PosScreen::blocksScans() const
{
    // The camera panel and the narrow payment dialog sit beside the sale; the others ask something
    // first. A sale being recorded empties the cart when it is done, a new article with it.
    const DialogHost* dialogs = DialogHost::current();
    // Unlike isDialogOpen, this leaves out the scan panel and the payment dialog.
    return m_checkout->isRecording() || m_quantityDialog->isVisible() || m_quickDialog->isVisible()
        || m_cashDialog->isVisible() || m_heldBills->isListOpen() || m_checkout->hasOpenDialog()
        || (dialogs && dialogs->isShowing());
}

void PosScreen::lookUpSearch(bool scanned)
{
    const QString text = m_search->text();
    // The decider gets both the whole catalogue and the currently filtered subset, so it can match
    // a barcode over everything and a name over what is shown.
    const QJsonArray& products = m_catalogue->products();
    // A scan is never the repeated Enter that finishes a sale, nor remembered as one.
    const SearchEnterDecision decision = SearchEnterDecision::decide(text, products, m_area->filter(products),
        scanned ? QString() : m_lastSingleText, !Cart::instance().state().items.isEmpty(), m_checkout->isRecording());
    using Action = SearchEnterDecision::Action;
    // After an add the search is emptied and the filter reapplied, so the grid shows the whole
    // catalogue for the next article.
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
        // If the product did not go in now, there is no sound or toast; the search keeps its text.
        if (addProduct(decision.product, {}, true))
            announceAdded(decision.product);
        return;
    case Action::AddSingleResult:
        if (addProduct(decision.product, {}, true)) {
            announceAdded(decision.product);
            // Typing "milk" that adds its only match stores "milk"; a scanned single result stores
            // nothing, so a scan never sets up the repeat.
            m_lastSingleText = scanned ? QString() : text;
        } else {
            // A failed add forgets the text, so repeating it cannot finish the sale.
            m_lastSingleText.clear();
        }
        return;
    case Action::CompleteSale:
        // Cleared before confirming, so the recorded sale cannot be finished again by the same
        // text.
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
    // Read once, before any action, for the three actions that need a filled cart and no recording
    // in progress.
    const bool sellable = !Cart::instance().state().items.isEmpty() && !m_checkout->isRecording();
    switch (action) {
    case PosShortcutAction::FocusSearch:
        m_search->focusField();
        return;
    case PosShortcutAction::CloseModal:
        // Escape closes one thing per press, the first found in this order. A busy quick-product
        // dialog is passed over, and Escape falls to the next candidate. When nothing is open, it
        // clears a non-empty search and restores the full grid.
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
        else if (!m_search->text().isEmpty()) {
            m_search->setText(QString());
            applyFilter();
        }
        return;
    case PosShortcutAction::RemoveLast:
        // Removing the last line needs no filled cart; the editor gets the call even on an empty
        // cart.
        m_cart->removeLast();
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
    // Also counts the camera panel and the payment dialog, which blocksScans ignores.
    return m_quantityDialog->isVisible() || m_quickDialog->isVisible() || m_cashDialog->isVisible()
        || m_scanPanel->isVisible() || m_heldBills->isListOpen() || m_checkout->hasOpenDialog()
        || m_paymentModal->isVisible() || (dialogs && dialogs->isShowing());
}

bool PosScreen::isNarrow() const
{
    return m_layout->isNarrow();
}

const QJsonArray& PosScreen::products() const
{
    return m_catalogue->products();
}

QSet<QString> PosScreen::quickProductIds() const
{
    return m_quickProducts->ids();
}

void PosScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show reads products and drawer again, then tells the session the till has focus.
    reload();
    m_session->tillFocused();
}

void PosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}

bool PosScreen::focusNextPrevChild(bool next)
{
    // Tab order is applied again before each move, since tiles and lines change between presses.
    m_tabOrder->apply();
    return QWidget::focusNextPrevChild(next);
}

void PosScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PosScreen::applyFilter()
{
    // The loading flag holds only while the first load is running, so a later reload keeps the
    // shown tiles instead of a loading view.
    m_area->showCatalogue(m_catalogue->products(), m_catalogue->isLoading() && !m_catalogue->hasLoaded());
    updateCartMarks();
}

void PosScreen::updateLayout()
{
    m_layout->arrange(m_scanPanel->isVisible());
}

void PosScreen::updateCartMarks()
{
    const Cart& cart = Cart::instance();
    Button* checkoutButton = m_drawer->checkoutButton();
    checkoutButton->setTitle(
        t(QStringLiteral("pos.checkout"), { { QStringLiteral("total"), formatCurrency(cart.getTotal()) } }));
    checkoutButton->setEnabled(!cart.state().items.isEmpty());
    // Quantities are summed per product id: two lines of one product with 1 and 0.5 give the tile
    // 1.5.
    QHash<QString, double> quantities;
    for (const CartLine& line : cart.state().items)
        quantities[line.productId] += line.quantity;
    m_grid->setCartQuantities(quantities);
    // A sold-out product leaves the filter memory once the cart is emptied elsewhere.
    if (cart.state().items.isEmpty())
        m_lastSingleText.clear();
}

void PosScreen::updateTopBar()
{
    m_topBar->showHeldBills(m_heldBills->count());
    m_topBar->showRouteButtons(routeExists(QStringLiteral("/shortcuts")), routeExists(QStringLiteral("/lan-sync")));
    m_topBar->showBalance(m_drawerSnapshot->balance());
}

void PosScreen::retranslate()
{
    // Texts first, then top bar and grid are redrawn so counts and tiles pick up the new language.
    m_topBar->retranslate();
    m_area->retranslate();
    updateTopBar();
    applyFilter();
}

void PosScreen::saleRecorded(const QString& saleId, const QJsonObject& sale, bool itemsSold)
{
    // Only when items were sold: the sale session closes, and each product id in the sale and in
    // the cart is passed to keep.
    if (itemsSold) {
        m_session->closeActiveSession(saleId);
        for (const QJsonValue& item : sale.value(QStringLiteral("items")).toArray())
            m_quickProducts->keep(item.toObject().value(QStringLiteral("product_id")).toString());
        // A quick product sold through the cart leaves the set even when the sale lists it otherwise.
        for (const CartLine& line : Cart::instance().state().items)
            m_quickProducts->keep(line.productId);
    }
    // In every case the repeat memory goes, the narrow payment dialog closes and everything
    // reloads.
    m_lastSingleText.clear();
    m_paymentModal->hide();
    reload();
}

void PosScreen::openPaymentDialog()
{
    // An empty cart never opens the payment dialog.
    if (Cart::instance().state().items.isEmpty())
        return;
    m_paymentModal->open();
}

void PosScreen::toggleScan()
{
    const bool show = !m_scanPanel->isVisible();
    // Audio is primed when the panel opens.
    if (show)
        primePosAudio();
    m_area->setScanShown(show);
    // The layout is redone because the open scan panel leaves the sheet less room.
    updateLayout();
}

void PosScreen::openCashDrawer()
{
    // The dialog offers the cash log only when a /cash screen is registered.
    m_cashDialog->showMovements(
        m_drawerSnapshot->balance(), m_drawerSnapshot->movements(), routeExists(QStringLiteral("/cash")));
}

void PosScreen::openRoute(const QString& path)
{
    m_context.frame.navigation()->router().push(path);
}

bool PosScreen::routeExists(const QString& path) const
{
    return m_context.frame.navigation()->screens().contains(path);
}
