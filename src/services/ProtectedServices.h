#pragma once

#include "app/AppError.h"
#include "app/DataLock.h"
#include "services/ServiceSet.h"

#include <functional>
#include <type_traits>

// The service set as screens and the CLI use it: every call is one task under the data lock,
// and runs only while the owner gate is open, checked before and after; a call that ends after
// the gate closed withholds its result. Results arrive through the returned future.
class ProtectedServices
{
public:
    ProtectedServices(ServiceSet services, std::function<bool()> isAllowed, SerialExecutor& lock = localDataLock())
        : m_services(std::move(services))
        , m_isAllowed(std::move(isAllowed))
        , m_lock(&lock)
    {
    }

    template <typename F> auto call(F operation) -> QFuture<std::invoke_result_t<F, ServiceSet&>>
    {
        using T = std::invoke_result_t<F, ServiceSet&>;
        return m_lock->run(
            [services = m_services, isAllowed = m_isAllowed, operation = std::move(operation)]() mutable {
                ServiceSet target = services;
                requireOpen(isAllowed);
                if constexpr (std::is_void_v<T>) {
                    operation(target);
                    requireOpen(isAllowed);
                } else {
                    T result = operation(target);
                    requireOpen(isAllowed);
                    return result;
                }
            });
    }

    const ServiceCapabilities& capabilities() const { return m_services.capabilities; }

private:
    static void requireOpen(const std::function<bool()>& isAllowed)
    {
        if (!isAllowed())
            throw AppError(QStringLiteral("team.dataBlocked"));
    }

    ServiceSet m_services;
    std::function<bool()> m_isAllowed;
    SerialExecutor* m_lock;
};

inline ProtectedServices protectOwnerLocalServices(ServiceSet services, std::function<bool()> isAllowed)
{
    return ProtectedServices(std::move(services), std::move(isAllowed));
}
