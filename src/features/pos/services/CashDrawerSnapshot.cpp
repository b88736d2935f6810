/*
 * Reads the drawer's balance and its newest movements in one services call, and keeps both for the
 * till. changed is emitted only after a successful read.
 */
#include "features/pos/services/CashDrawerSnapshot.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "features/cash/services/CashRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCashDrawerSnapshot, "tillvane.pos")

namespace {

struct DrawerData
{
    double balance = 0;
    QJsonArray movements;
};

} // namespace

CashDrawerSnapshot::CashDrawerSnapshot(ProtectedServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void CashDrawerSnapshot::reload(int movementCount)
{
    whenFinished(
        this, m_services.call([movementCount](ServiceSet& services) {
            DrawerData data;
            data.balance = services.cash->getBalance();
            // movementCount is passed on as given, with no bound checked here.
            data.movements = services.cash->getRecentMovements(movementCount);
            return data;
        }),
        [this](const DrawerData& data) {
            m_balance = data.balance;
            m_movements = data.movements;
            emit changed();
        },
        [](const std::exception_ptr& failure) {
            qCWarning(lcCashDrawerSnapshot) << "Failed to load cash balance:" << describeFailure(failure);
        });
}
