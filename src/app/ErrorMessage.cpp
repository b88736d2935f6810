/*
 * Turns failures into text a screen shows or a line for the log. An AppError is translated again
 * from its key and parameters, so the message follows the language active now rather than the one
 * active when it was thrown. Any other failure gets the caller's fallback. The exception_ptr
 * versions rethrow the failure to inspect it, and unwrap a QUnhandledException to the exception it
 * carries.
 */
#include "app/ErrorMessage.h"

#include "app/AppError.h"
#include "app/CodeError.h"
#include "app/Translator.h"

#include <QUnhandledException>

QString errorMessage(const std::exception& failure, const QString& fallback)
{
    if (const auto* appError = dynamic_cast<const AppError*>(&failure))
        return t(appError->key(), appError->params());
    return fallback;
}

QString errorMessage(const std::exception_ptr& failure, const QString& fallback)
{
    if (!failure)
        return fallback;
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapped) {
        // Unwrapping lets an AppError carried inside a QUnhandledException still get its
        // translated text.
        return errorMessage(wrapped.exception(), fallback);
    } catch (const std::exception& error) {
        return errorMessage(error, fallback);
    } catch (...) {
        // A thrown value that is not a std::exception also gets the fallback.
        return fallback;
    }
}

QString describeFailure(const std::exception_ptr& failure)
{
    if (!failure)
        return QStringLiteral("unknown failure");
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapped) {
        return describeFailure(wrapped.exception());
    } catch (const std::exception& error) {
        // For a CodeError this is its code, followed by ": " and the detail when one is set.
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}
