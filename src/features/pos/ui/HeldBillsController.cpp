/*
 * Coordinates held bills between the store, the cart and the list modal. holdCurrentBill and
 * resumeBill move a cart into or out of the store, and deleteBill removes a bill after
 * confirmation. The store's changed signal refreshes the open list and emits countChanged only
 * when the number of bills actually moves. openList creates the modal and view on demand and
 * closeList tears them down; the QPointer fields become null if those widgets are destroyed
 * elsewhere. Customer names are loaded asynchronously each time the list opens, and displayName
 * prefers them over the bill's stored name.
 */
#include "features/pos/ui/HeldBillsController.h"

#include "app/CurrencyFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/HeldBillsFilter.h"
#include "features/cart/services/HeldBillsStore.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/ui/HeldBillsListView.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/kit/Modal.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/ToastHost.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHeldBillsUi, "tillvane.pos")

namespace {

const QString idField = QStringLiteral("id");

// Linear scan by id; an unknown id returns an empty object, which deleteBill treats as not found.
QJsonObject findBill(const QJsonArray& bills, const QString& id)
{
    for (const QJsonValue& value : bills) {
        if (value.toObject().value(idField).toString() == id)
            return value.toObject();
    }
    return {};
}

QString itemsCountText(double count)
{
    return t(QStringLiteral("heldbills.itemsCount"), { { QStringLiteral("count"), count } });
}

} // namespace

HeldBillsController::HeldBillsController(HeldBillsStore& store, ProtectedServices& services, QWidget* host)
    : HeldBillsController(store, services, host, Cart::instance())
{
}

HeldBillsController::HeldBillsController(HeldBillsStore& store, ProtectedServices& services, QWidget* host, Cart& cart)
    : QObject(host)
    , m_store(store)
    , m_services(services)
    , m_host(host)
    , m_cart(cart)
    , m_lastCount(count())
{
    m_highlightTimer.setSingleShot(true);
    m_highlightTimer.setInterval(highlightMs);
    // When the highlight expires, the open list is redrawn so the row loses its highlighted
    // border.
    connect(&m_highlightTimer, &QTimer::timeout, this, [this] {
        m_highlighted.clear();
        if (m_view)
            m_view->refresh();
    });
    connect(&m_store, &HeldBillsStore::changed, this, [this] {
        if (m_view)
            m_view->refresh();
        const int now = count();
        // Compared with the last emitted count, so an edit that keeps the number of bills emits
        // nothing.
        if (now != m_lastCount) {
            m_lastCount = now;
            emit countChanged(now);
        }
    });
}

HeldBillsController::~HeldBillsController()
{
    // The list belongs to the window, which may outlive the till.
    delete m_modal;
}

int HeldBillsController::count() const
{
    return int(m_store.bills().size());
}

void HeldBillsController::holdCurrentBill()
{
    // The item count is read before holding, because holding empties the cart.
    const double items = m_cart.getItemCount();
    const std::optional<QString> id = m_store.holdCurrentCart(m_cart);
    // No id means nothing was held (an empty cart); only the notice is shown.
    if (!id) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message243")) }, [] {});
        return;
    }
    // Restarting the single-shot timer on a second hold moves the two-second highlight to the
    // newer bill.
    m_highlighted = *id;
    m_highlightTimer.start();
    toast(t(QStringLiteral("holdbill.held")) + QStringLiteral(" · ") + itemsCountText(items));
    emit billHeld(*id);
}

bool HeldBillsController::isListOpen() const
{
    return m_modal != nullptr;
}

HeldBillsListView* HeldBillsController::listView() const
{
    return m_view;
}

void HeldBillsController::openList()
{
    // A second call while the list is open does nothing, and without a host there is nothing to
    // open over.
    if (m_modal || !m_host)
        return;
    m_modal = new Modal(m_host);
    m_modal->setObjectName(QStringLiteral("heldBillsModal"));
    m_modal->setMaximumBoxWidth(520);
    m_view = new HeldBillsListView(*this);
    m_modal->setContent(m_view);
    connect(m_modal, &Modal::closeRequested, this, &HeldBillsController::closeList);
    m_modal->open();
    m_view->focusSearch();
    // Names arrive later, so the view first shows the bills' own names and refreshes once the load
    // finishes.
    loadCustomerNames();
    emit listOpenChanged(true);
}

void HeldBillsController::closeList()
{
    if (!m_modal)
        return;
    // The pointers are cleared before hiding, so isListOpen is already false for anything hiding
    // triggers. deleteLater defers destruction until the current event has finished.
    Modal* modal = m_modal;
    m_modal = nullptr;
    m_view = nullptr;
    modal->hide();
    modal->deleteLater();
    emit listOpenChanged(false);
}

void HeldBillsController::resumeBill(const QString& id)
{
    // The list closes first, whatever the answer to any confirmation.
    closeList();
    const auto resume = [this, id] {
        if (m_store.resumeBill(id, m_cart))
            emit billResumed(id);
    };
    // An empty cart loses nothing on replacement, so no question is asked.
    if (m_cart.state().items.isEmpty()) {
        resume();
        return;
    }
    confirmAction(
        { t(QStringLiteral("message247")), t(QStringLiteral("message248")), t(QStringLiteral("message249")), {}, true },
        [this, resume](bool replace) {
            if (replace)
                resume();
        });
}

void HeldBillsController::deleteBill(const QString& id)
{
    const QJsonObject bill = findBill(m_store.bills(), id);
    // An id no longer in the store has nothing to confirm or remove.
    if (bill.isEmpty())
        return;
    const QString body = t(QStringLiteral("holdbill.deleteBody"),
        { { QStringLiteral("name"), displayName(bill) },
            { QStringLiteral("total"), formatCurrency(heldBillTotal(bill)) } });
    confirmAction(
        { t(QStringLiteral("holdbill.deleteTitle")), body, t(QStringLiteral("holdbill.deleteConfirm")), {}, true },
        [this, id](bool confirmed) {
            if (confirmed)
                m_store.removeBill(id);
        });
}

QString HeldBillsController::displayName(const QJsonObject& bill) const
{
    const QJsonValue customer = bill.value(QStringLiteral("selectedCustomerId"));
    // Only a string id is looked up. A missing or null selectedCustomerId, or a customer who is
    // absent or unnamed in the loaded map, falls back to the bill's own name.
    if (customer.isString()) {
        const auto found = m_customerNames.constFind(customer.toString());
        if (found != m_customerNames.cend() && !found->isEmpty())
            return *found;
    }
    return bill.value(QStringLiteral("name")).toString();
}

void HeldBillsController::loadCustomerNames()
{
    whenFinished(
        this, m_services.call([](ServiceSet& services) { return services.customers->getAllCustomers(); }),
        [this](const QJsonArray& customers) {
            // The map is replaced wholesale on each load, so customers who no longer exist stop
            // matching.
            m_customerNames.clear();
            for (const QJsonValue& value : customers) {
                const QJsonObject customer = value.toObject();
                m_customerNames.insert(
                    customer.value(idField).toString(), customer.value(QStringLiteral("name")).toString());
            }
            if (m_view)
                m_view->refresh();
        },
        [](const std::exception_ptr& failure) {
            // Bills then show their own names.
            qCWarning(lcHeldBillsUi) << "Error loading customers for held bills:" << describeFailure(failure);
        });
}
