#include "features/sales/services/ActiveSaleSession.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/HeldBillsStore.h"
#include "features/sales/services/SaleSessionHelpers.h"
#include "features/sales/services/SaleSessionsRepository.h"
#include "services/ProtectedServices.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QScopedValueRollback>

#include <exception>
#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcSaleSessions, "tillvane.sessions")

namespace {

const QString idField = QStringLiteral("id");

void logFailure(const char* context, const std::exception_ptr& failure)
{
    qCWarning(lcSaleSessions).noquote() << context << describeFailure(failure);
}

// The call's end on `context`'s thread: a failure goes to `recover` and stops there, so whatever
// waits on the returned future goes on either way.
template <typename T>
QFuture<void> recovered(
    QObject* context, const QFuture<T>& call, std::function<void(const std::exception_ptr&)> recover)
{
    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    whenFinished(
        context, call, [ended](const auto&...) { ended->finish(); },
        [ended, recover](const std::exception_ptr& failure) {
            recover(failure);
            ended->finish();
        });
    return ended->future();
}

QJsonValue textOrNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

ActiveSaleSession::ActiveSaleSession(Cart& cart, ProtectedServices& services, QObject* parent)
    : QObject(parent)
    , m_cart(cart)
    , m_services(services)
    , m_tail(QtFuture::makeReadyFuture())
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &ActiveSaleSession::queueSave);
    connect(&m_cart, &Cart::changed, this, &ActiveSaleSession::onCartChanged);
}

void ActiveSaleSession::tillFocused()
{
    if (!m_cart.state().items.isEmpty())
        return;
    const quint64 changeMark = m_changeCount;
    enqueue([this, changeMark] { return restoreOpenSession(changeMark); });
}

void ActiveSaleSession::closeActiveSession(const QString& saleId)
{
    // A save still waiting for the quiet period is queued first, so the closed session holds the
    // lines that were sold.
    savePendingChangesNow();
    enqueue([this, saleId] { return closeRememberedSession(saleId); });
}

void ActiveSaleSession::savePendingChangesNow()
{
    if (!m_saveTimer.isActive())
        return;
    m_saveTimer.stop();
    queueSave();
}

void ActiveSaleSession::onCartChanged()
{
    ++m_changeCount;
    if (m_restoring)
        return;
    if (m_cart.state().items.isEmpty()) {
        m_saveTimer.stop();
        enqueue([this] { return cancelRememberedSession(); });
        return;
    }
    m_saveTimer.start();
}

void ActiveSaleSession::queueSave()
{
    // Taken now: after a sale the cart is cleared before the queue reaches this save.
    const CartState& state = m_cart.state();
    if (state.items.isEmpty())
        return;
    const QJsonObject changes { { QStringLiteral("items"), buildSessionItems(state.items) },
        { QStringLiteral("customer_id"), textOrNull(state.selectedCustomerId) },
        { QStringLiteral("payment_method"), state.paymentMethod },
        { QStringLiteral("cart_discount"), state.cartDiscount }, { QStringLiteral("notes"), state.notes } };
    enqueue([this, changes] { return saveSession(changes); });
}

void ActiveSaleSession::enqueue(std::function<QFuture<void>()> job)
{
    // The tail moves before the job can start: a job whose calls answer at once, or that leads to
    // another job being queued, still runs in its place. A failed job ends its turn all the same,
    // so the next one runs.
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    const QFuture<void> previous = std::exchange(m_tail, finished->future());
    const auto endTurn = [finished](const auto&...) { finished->finish(); };
    const auto runJob
        = [this, job = std::move(job), endTurn](const auto&...) { whenFinished(this, job(), endTurn, endTurn); };
    whenFinished(this, previous, runJob, runJob);
}

QFuture<void> ActiveSaleSession::restoreOpenSession(quint64 changeMark)
{
    const QFuture<void> restored
        = continueOn(this, m_services.call([](ServiceSet& s) { return s.saleSessions->getOpenSession(); }),
            [this, changeMark](const QJsonValue& session) -> QFuture<void> {
                const bool found = session.isObject();
                const QString id = session.toObject().value(idField).toString();
                if (m_changeCount != changeMark) {
                    // The cashier started meanwhile: keep writing to the open session rather than
                    // opening another, and never put old lines over the new ones.
                    if (!found)
                        return QtFuture::makeReadyFuture();
                    m_sessionId = id;
                    if (m_cart.state().items.isEmpty())
                        return cancelRememberedSession();
                    return QtFuture::makeReadyFuture();
                }
                if (found)
                    m_sessionId = id;
                if (found && shouldRestoreDraft(m_cart.getItemCount(), session) && m_cart.state().items.isEmpty())
                    restoreCart(session.toObject());
                return QtFuture::makeReadyFuture();
            }).unwrap();
    return recovered(this, restored,
        [](const std::exception_ptr& failure) { logFailure("Error restoring sale session:", failure); });
}

QFuture<void> ActiveSaleSession::saveSession(const QJsonObject& changes)
{
    QFuture<QString> target;
    if (m_sessionId) {
        target = QtFuture::makeReadyFuture(*m_sessionId);
    } else {
        const QJsonObject fields { { QStringLiteral("cart_discount"),
            changes.value(QStringLiteral("cart_discount")) } };
        target = continueOn(this,
            m_services.call([fields](ServiceSet& s) { return s.saleSessions->createSession(fields); }),
            [this](const QJsonObject& created) {
                m_sessionId = created.value(idField).toString();
                return *m_sessionId;
            });
    }
    const QFuture<QJsonObject> saved = continueOn(this, target, [this, changes](const QString& id) {
        return m_services.call([id, changes](ServiceSet& s) { return s.saleSessions->saveSession(id, changes); });
    }).unwrap();
    // An id the store no longer knew comes back as a new session: write to that one from now on.
    const QFuture<void> remembered = continueOn(
        this, saved, [this](const QJsonObject& session) { m_sessionId = session.value(idField).toString(); });
    return recovered(
        this, remembered, [](const std::exception_ptr& failure) { logFailure("Error saving sale session:", failure); });
}

QFuture<void> ActiveSaleSession::cancelRememberedSession()
{
    if (!m_sessionId)
        return QtFuture::makeReadyFuture();
    const QString id = *std::exchange(m_sessionId, std::nullopt);
    return recovered(this, m_services.call([id](ServiceSet& s) { s.saleSessions->cancelSession(id); }),
        [](const std::exception_ptr& failure) { logFailure("Error cancelling empty sale session:", failure); });
}

QFuture<void> ActiveSaleSession::closeRememberedSession(const QString& saleId)
{
    if (!m_sessionId)
        return QtFuture::makeReadyFuture();
    const QString id = *std::exchange(m_sessionId, std::nullopt);
    return recovered(this, m_services.call([id, saleId](ServiceSet& s) { s.saleSessions->closeSession(id, saleId); }),
        [this, id](const std::exception_ptr& failure) {
            logFailure("Error closing sale session:", failure);
            // Without its lines the session is never offered back as a cart that was already sold.
            // Queued on the data lock now, so it still runs before any later session call.
            m_services.call([id](ServiceSet& s) {
                s.saleSessions->saveSession(id, { { QStringLiteral("items"), QJsonArray() } });
            });
        });
}

void ActiveSaleSession::restoreCart(const QJsonObject& session)
{
    const QScopedValueRollback<bool> restoring(m_restoring, true);
    const SaleSessionDraft draft = dehydrateSession(session);
    restoreCartLines(m_cart, draft.items);
    if (draft.paymentMethod && !draft.paymentMethod->isEmpty())
        m_cart.setPaymentMethod(*draft.paymentMethod);
    if (draft.customerId && !draft.customerId->isEmpty())
        m_cart.setSelectedCustomer(draft.customerId);
    if (draft.notes && !draft.notes->isEmpty())
        m_cart.setNotes(*draft.notes);
    m_cart.setCartDiscount(draft.cartDiscount);
}
