/*
 * The purchases screen loads suppliers, purchases and products in a single service call. It then
 * shows one of three states: loading, error, or content with two tabbed pages, each having an add
 * button and an empty-or-list stack. reload() runs on every show and after each successful create
 * or delete, and a request ticket discards results from older reloads. Each successful load passes
 * fresh choices to the purchase dialog. Both dialogs report their input back through
 * saveRequested, and this screen performs the save and refreshes.
 */
#include "features/purchases/ui/PurchasesScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/ProductsRepository.h"
#include "features/purchases/services/PurchasesRepository.h"
#include "features/purchases/ui/PurchaseCard.h"
#include "features/purchases/ui/SupplierCard.h"
#include "services/ProtectedServices.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LayoutWidgets.h"
#include "shell/kit/LoadingState.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPurchasesScreen, "tillvane.purchases")

namespace {

// Tab keys. showTab maps the suppliers key to page 1 and any other key to page 0, so these must
// match the order of the m_pages->addWidget calls in the constructor.
const QString kPurchasesTab = QStringLiteral("purchases");
const QString kSuppliersTab = QStringLiteral("suppliers");

// The three lists come back from one call as one value, so display() never mixes suppliers from
// one load with purchases from another.
struct PurchasesData
{
    QJsonArray suppliers;
    QJsonArray purchases;
    QJsonArray products;
};

} // namespace

PurchasesScreen::PurchasesScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_tabs(new ChoiceButtons)
    , m_states(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_error(new EmptyState)
    , m_content(new QWidget)
    , m_pages(new QStackedWidget)
    , m_addPurchase(new Button(QString(), Button::Variant::Primary))
    , m_addSupplier(new Button(QString(), Button::Variant::Primary))
    , m_purchasesEmpty(new EmptyState)
    , m_suppliersEmpty(new EmptyState)
    , m_purchaseList(new QVBoxLayout)
    , m_supplierList(new QVBoxLayout)
    , m_purchaseStates(new QStackedWidget)
    , m_supplierStates(new QStackedWidget)
    , m_purchaseDialog(new PurchaseDialog(parent ? parent : this))
    , m_supplierDialog(new SupplierDialog(parent ? parent : this))
{
    setObjectName(QStringLiteral("purchasesScreen"));
    m_addPurchase->setObjectName(QStringLiteral("purchasesAdd"));
    m_addSupplier->setObjectName(QStringLiteral("suppliersAdd"));
    m_error->setObjectName(QStringLiteral("purchasesError"));
    m_purchasesEmpty->setObjectName(QStringLiteral("purchasesEmpty"));
    m_suppliersEmpty->setObjectName(QStringLiteral("suppliersEmpty"));

    // The purchases page is added first (index 0) and the suppliers page second (index 1).
    // showTab, showsPurchasesList and showsSuppliersList all rely on these indices.
    m_tabs->addChoice(kPurchasesTab, QStringLiteral("message365"));
    m_tabs->addChoice(kSuppliersTab, QStringLiteral("message366"));
    m_tabs->setCurrent(kPurchasesTab);
    m_pages->addWidget(buildPage(m_addPurchase, m_purchasesEmpty, m_purchaseList, m_purchaseStates));
    m_pages->addWidget(buildPage(m_addSupplier, m_suppliersEmpty, m_supplierList, m_supplierStates));

    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(Theme::Spacing::sm);
    contentLayout->addWidget(m_tabs);
    contentLayout->addWidget(m_pages, 1);

    // The states are switched with setCurrentWidget rather than by index, so their order here
    // matters only for which one shows before the first switch.
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_error);
    m_states->addWidget(m_content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, 0);
    // Cards read better at a shop's usual width than stretched across a large screen.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width, Theme::ContentColumn::list.minMargin);
    layout->addWidget(m_states, 1);

    connect(m_tabs, &ChoiceButtons::chosen, this, &PurchasesScreen::showTab);
    connect(m_addPurchase, &QAbstractButton::clicked, this, &PurchasesScreen::openPurchaseDialog);
    connect(m_addSupplier, &QAbstractButton::clicked, m_supplierDialog.data(), &SupplierDialog::openEmpty);
    connect(m_supplierDialog.data(), &SupplierDialog::saveRequested, this, &PurchasesScreen::createSupplier);
    connect(m_purchaseDialog.data(), &PurchaseDialog::saveRequested, this, &PurchasesScreen::createPurchase);
    // The buttons and empty states are built with empty texts, and this call fills them all.
    retranslate();
}

PurchasesScreen::~PurchasesScreen()
{
    // The dialogs live on the window; they go with the screen.
    delete m_purchaseDialog.data();
    delete m_supplierDialog.data();
}

QWidget* PurchasesScreen::buildPage(Button* add, EmptyState* empty, QVBoxLayout* list, QStackedWidget* states)
{
    // Inside each states stack, index 0 is the empty state and index 1 is the scroll list.
    // display() and the showsXList checks depend on this order.
    auto* listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, Theme::Spacing::md);
    list->setSpacing(Theme::Spacing::sm);
    listColumn->addLayout(list);
    // The trailing stretch keeps cards packed at the top when there are only a few.
    listColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget, the list page follows the viewport width, so cards fill the column
    // instead of keeping their size hint.
    scroll->setWidgetResizable(true);
    scroll->setWidget(listPage);
    states->addWidget(empty);
    states->addWidget(scroll);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::sm);
    column->addWidget(add);
    column->addWidget(states, 1);
    return page;
}

void PurchasesScreen::showTab(const QString& tab)
{
    m_tabs->setCurrent(tab);
    m_pages->setCurrentIndex(tab == kSuppliersTab ? 1 : 0);
}

void PurchasesScreen::reload()
{
    // The loading state is shown only before the first successful load. Later reloads keep the
    // current view until data arrives, so the cards don't flash away after every save.
    m_loading = true;
    // next() makes every earlier ticket stale. For example, if reload A starts on show and reload
    // B starts after a save, and A finishes after B, then A's result is dropped because it is no
    // longer current.
    const LatestRequest::Ticket request = m_requests.next();
    if (!m_loadedOnce)
        m_states->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) {
            return PurchasesData { services.purchases->getAllSuppliers(), services.purchases->getAllPurchases(),
                services.products->getAllProducts() };
        }),
        [this, request](const PurchasesData& data) {
            if (!m_requests.isCurrent(request))
                return;
            // All three lists are replaced at once, so the purchase dialog and display() see the
            // same snapshot.
            m_suppliers = data.suppliers;
            m_purchases = data.purchases;
            m_products = data.products;
            m_loading = false;
            m_loadedOnce = true;
            // This runs before display() so the dialog's product and supplier choices are in step
            // with the lists just shown.
            m_purchaseDialog->setChoices(m_suppliers, m_products);
            display();
            m_states->setCurrentWidget(m_content);
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            // Stale failures are dropped as well, so an old error cannot cover newer content.
            if (!m_requests.isCurrent(request))
                return;
            qCWarning(lcPurchasesScreen) << "Error loading purchases:" << describeFailure(failure);
            // m_loadedOnce stays as it was. After an earlier success, the error remains visible
            // during the next reload until that reload succeeds, because the loading state is no
            // longer shown.
            m_loading = false;
            m_error->setMessage(errorMessage(failure, t(QStringLiteral("message349"))));
            m_states->setCurrentWidget(m_error);
            // loaded is emitted on failure too, so listeners hear once per current request
            // whatever the outcome.
            emit loaded();
        });
}

void PurchasesScreen::display()
{
    // Maps supplier id to name. A purchase whose supplier_id is missing or not listed gets an
    // empty name from QHash::value. If ids repeat, the last supplier listed wins.
    QHash<QString, QString> supplierNames;
    for (const QJsonValue& value : std::as_const(m_suppliers)) {
        const QJsonObject supplier = value.toObject();
        supplierNames.insert(
            supplier.value(QStringLiteral("id")).toString(), supplier.value(QStringLiteral("name")).toString());
    }
    // Purchase cards have no buttons that lead back here, so they are deleted immediately.
    clearLayout(m_purchaseList);
    for (const QJsonValue& value : std::as_const(m_purchases)) {
        const QJsonObject purchase = value.toObject();
        m_purchaseList->addWidget(
            new PurchaseCard(purchase, supplierNames.value(purchase.value(QStringLiteral("supplier_id")).toString())));
    }
    // 0 is the empty state and 1 is the list, as built in buildPage.
    m_purchaseStates->setCurrentIndex(m_purchases.isEmpty() ? 0 : 1);

    // A delete button's own click leads here: its card goes once the click is over.
    clearLayout(m_supplierList, WidgetDeletion::Deferred);
    for (const QJsonValue& value : std::as_const(m_suppliers)) {
        auto* card = new SupplierCard(value.toObject());
        // Each card's delete request goes through the confirmation in confirmDelete.
        connect(card, &SupplierCard::deleteRequested, this, &PurchasesScreen::confirmDelete);
        m_supplierList->addWidget(card);
    }
    m_supplierStates->setCurrentIndex(m_suppliers.isEmpty() ? 0 : 1);
}

void PurchasesScreen::openPurchaseDialog()
{
    // With no products there is nothing to buy, so only a notice appears and the dialog stays
    // closed.
    if (m_products.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message369")) }, {});
        return;
    }
    // The dialog opens with its controls enabled, whatever state it was left in.
    m_purchaseDialog->setBusy(false);
    m_purchaseDialog->open();
    m_purchaseDialog->quantityInput()->setFocus();
}

void PurchasesScreen::createSupplier(const QString& name, const QString& phone)
{
    // Blank or whitespace-only names are refused before any service call, and the dialog stays
    // open with its fields as typed.
    if (name.trimmed().isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message350")) }, {});
        return;
    }
    const QJsonObject input { { QStringLiteral("name"), name }, { QStringLiteral("phone"), phone } };
    // Busy covers the service call and is cleared in both outcomes.
    m_supplierDialog->setBusy(true);
    whenFinished(
        this, m_services.call([input](ServiceSet& services) { return services.purchases->createSupplier(input); }),
        [this](const QString&) {
            m_supplierDialog->setBusy(false);
            // Fields are cleared only on success. On failure they stay so the user can retry
            // without retyping.
            m_supplierDialog->clearFields();
            m_supplierDialog->close();
            // Reloading shows the new supplier and also gives the purchase dialog the updated
            // supplier list through setChoices.
            reload();
            notify({ t(QStringLiteral("message351")), t(QStringLiteral("message352")) }, {});
        },
        [this](const std::exception_ptr& failure) {
            m_supplierDialog->setBusy(false);
            notify({ t(QStringLiteral("message022")), errorMessage(failure, t(QStringLiteral("message353"))) }, {});
        });
}

// `input` arrives already built by the dialog's own requestSave, so it is passed to the service as
// is.
void PurchasesScreen::createPurchase(const QJsonObject& input, double baseQuantity)
{
    m_purchaseDialog->setBusy(true);
    whenFinished(
        this, m_services.call([input](ServiceSet& services) { return services.purchases->createPurchase(input); }),
        [this, baseQuantity](const QString&) {
            m_purchaseDialog->setBusy(false);
            m_purchaseDialog->close();
            // The dialog is reset (quantity 1, base unit, no notes) only after a successful save.
            // On failure it stays open with the entered line.
            m_purchaseDialog->saved();
            reload();
            notify(
                { t(QStringLiteral("message357")),
                    t(QStringLiteral("message358"), { { QStringLiteral("value0"), formatQuantity(baseQuantity) } }) },
                {});
            // This is emitted right after reload() starts, not when the refreshed lists arrive.
            emit purchaseSaved();
        },
        [this](const std::exception_ptr& failure) {
            m_purchaseDialog->setBusy(false);
            qCWarning(lcPurchasesScreen) << "Error saving purchase:" << describeFailure(failure);
            notify({ t(QStringLiteral("message359")), errorMessage(failure, t(QStringLiteral("message230"))) }, {});
        });
}

void PurchasesScreen::confirmDelete(const QJsonObject& supplier)
{
    const QString id = supplier.value(QStringLiteral("id")).toString();
    const QString name = supplier.value(QStringLiteral("name")).toString();
    confirmAction(
        { t(QStringLiteral("message360")), t(QStringLiteral("message025"), { { QStringLiteral("value0"), name } }),
            t(QStringLiteral("message019")), t(QStringLiteral("message044")), true },
        [this, id, guard = QPointer<PurchasesScreen>(this)](bool confirmed) {
            if (!confirmed || !guard)
                return;
            whenFinished(
                this, m_services.call([id](ServiceSet& services) { services.purchases->deleteSupplier(id); }),
                [this] {
                    reload();
                    notify({ t(QStringLiteral("message361")), t(QStringLiteral("message362")) }, {});
                },
                [this](const std::exception_ptr& failure) {
                    qCWarning(lcPurchasesScreen) << "Failed to delete supplier:" << describeFailure(failure);
                    // Unlike the other failures, this notice uses a fixed text instead of the
                    // failure's own message. The details go only to the log.
                    notify({ t(QStringLiteral("message020")), t(QStringLiteral("message363")) }, {});
                });
        });
}

void PurchasesScreen::stageForScreenshot(const QString& what)
{
    // "done" resets the screen to the plain purchases list with no dialog open. Strings that match
    // none of these cases do nothing.
    if (what == QLatin1String("done")) {
        m_purchaseDialog->close();
        m_supplierDialog->close();
        showTab(kPurchasesTab);
    } else if (what == QLatin1String("suppliers")) {
        showTab(kSuppliersTab);
    } else if (what == QLatin1String("purchase")) {
        // This goes through the same check as the add button, so with no products it shows the
        // notice instead of the dialog.
        openPurchaseDialog();
    } else if (what == QLatin1String("supplier")) {
        m_supplierDialog->openEmpty();
    }
}

QList<PurchaseCard*> PurchasesScreen::purchaseCards() const
{
    // Cards come back in layout order, which is the order of m_purchases at the last display().
    return widgetsInLayout<PurchaseCard>(m_purchaseList);
}

QList<SupplierCard*> PurchasesScreen::supplierCards() const
{
    return widgetsInLayout<SupplierCard>(m_supplierList);
}

bool PurchasesScreen::showsLoading() const
{
    // This is true only while the first load is pending, since later reloads never switch to the
    // loading state.
    return m_states->currentWidget() == m_loadingState;
}

bool PurchasesScreen::showsError() const
{
    return m_states->currentWidget() == m_error;
}

bool PurchasesScreen::showsPurchasesList() const
{
    // True only when content is shown, the purchases page is current and the list (not the empty
    // state) is visible.
    return m_states->currentWidget() == m_content && m_pages->currentIndex() == 0
        && m_purchaseStates->currentIndex() == 1;
}

bool PurchasesScreen::showsSuppliersList() const
{
    return m_states->currentWidget() == m_content && m_pages->currentIndex() == 1
        && m_supplierStates->currentIndex() == 1;
}

void PurchasesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show fetches fresh data, so changes made on other screens appear here.
    reload();
}

void PurchasesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Cards are rebuilt so their texts follow the new language. Before the first load there
        // are no cards to rebuild.
        if (m_loadedOnce)
            display();
    }
}

void PurchasesScreen::retranslate()
{
    m_addPurchase->setTitle(t(QStringLiteral("message370")));
    m_addSupplier->setTitle(t(QStringLiteral("message374")));
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_error->setTitle(t(QStringLiteral("message020")));
    m_purchasesEmpty->setTitle(t(QStringLiteral("message372")));
    m_purchasesEmpty->setMessage(t(QStringLiteral("message373")));
    m_suppliersEmpty->setTitle(t(QStringLiteral("message375")));
    m_suppliersEmpty->setMessage(t(QStringLiteral("message376")));
}
