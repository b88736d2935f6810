#include "support/TestSupport.h"

#include "app/AppError.h"
#include "app/CodeError.h"
#include "app/DataDirectory.h"

#include <QUnhandledException>

std::exception_ptr failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

namespace {
std::exception_ptr unwrap(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapped) {
        return wrapped.exception() ? unwrap(wrapped.exception()) : failure;
    } catch (...) {
        return failure;
    }
}
} // namespace

QString failureCode(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(unwrap(failure));
    } catch (const CodeError& error) {
        return error.code();
    } catch (...) {
        return {};
    }
}

QString failureKey(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(unwrap(failure));
    } catch (const AppError& error) {
        return error.key();
    } catch (...) {
        return {};
    }
}

TestDataDir::TestDataDir() = default;

QString TestDataDir::databasePath() const
{
    return businessDatabasePath(m_dir.path());
}
