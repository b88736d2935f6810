/*
 * Runs one named service operation from the command line. It finds the operation in the standard
 * registry, parses the optional JSON argument array, and opens a BusinessContext with its recovery
 * copy. The call goes through ProtectedServices behind an owner gate that is opened first. A
 * result is printed as JSON on out. A failure becomes a JSON error object, or for a usage error a
 * message on err, and the exit code is 0, 1 or 2.
 */
#include "cli/CliCall.h"

#include "app/AppError.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "host/RecoveryDirectory.h"
#include "services/ProtectedServices.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"
#include "wiring/OwnerStoreGate.h"
#include "wiring/ServiceOperations.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUnhandledException>

namespace {

// Failures stored by an executor arrive wrapped in QUnhandledException, so this unwraps
// recursively; only UsageError raises the exit code to 2.
QJsonObject errorObject(const std::exception_ptr& failure, int& exitCode)
{
    exitCode = 1;
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapped) {
        return errorObject(wrapped.exception(), exitCode);
    } catch (const AppError& error) {
        return { { QStringLiteral("key"), error.key() },
            { QStringLiteral("params"), QJsonObject::fromVariantMap(error.params()) } };
    } catch (const CodeError& error) {
        return { { QStringLiteral("code"), error.code() } };
    } catch (const UsageError& error) {
        exitCode = 2;
        return { { QStringLiteral("usage"), error.message() } };
    } catch (const std::exception& error) {
        return { { QStringLiteral("code"), QStringLiteral("internal") },
            { QStringLiteral("detail"), QString::fromUtf8(error.what()) } };
    } catch (...) {
        return { { QStringLiteral("code"), QStringLiteral("internal") } };
    }
}

} // namespace

int runCliCall(const QString& dataDirectory, const QString& operationName, const QString& argumentsText,
    QTextStream& out, QTextStream& err)
{
    // An unknown name is rejected before the data directory is touched.
    const ServiceOperation* operation = ServiceOperationRegistry::standard().find(operationName);
    if (!operation) {
        err << "Unknown operation: " << operationName << Qt::endl;
        return 2;
    }
    QJsonArray arguments;
    // Blank or whitespace-only text means no arguments; '["lait"]' passes one string, while an
    // object such as '{}' is rejected.
    if (!argumentsText.trimmed().isEmpty()) {
        bool ok = false;
        const QJsonValue parsed = parseJsonText(argumentsText, &ok);
        if (!ok || !parsed.isArray()) {
            err << "JSON-ARGS must be a JSON array of the operation's arguments, e.g. '[\"lait\"]'" << Qt::endl;
            return 2;
        }
        arguments = parsed.toArray();
    }

    // Reached only with a known operation and a valid argument array.
    BusinessContext context(dataDirectory);
    context.attachRecoveryCopy(RecoveryDirectory::forDataDirectory(dataDirectory), true);
    // The CLI is run by the machine's owner: the gate is open.
    auto gate = createOwnerStoreGate();
    gate->setAllowed(true);
    ProtectedServices services(createLocalServices(context), [gate] { return gate->isAllowed(); });

    const OperationArguments args(arguments);
    QFuture<QJsonValue> future = services.call([operation, args](ServiceSet& set) { return (*operation)(set, args); });
    try {
        // waitForFinished and result rethrow an exception stored in the future, which lands in the
        // catch below.
        future.waitForFinished();
        out << jsonText(future.result()) << Qt::endl;
        return 0;
    } catch (...) {
        int exitCode = 1;
        const QJsonObject error = errorObject(std::current_exception(), exitCode);
        // Usage problems go to err as text with exit code 2, never as JSON on out.
        if (exitCode == 2) {
            err << "Bad arguments for " << operationName << ": " << error.value(QStringLiteral("usage")).toString()
                << Qt::endl;
            return 2;
        }
        // Other failures print {"error":{...}} on out, e.g. {"error":{"code":"internal"}}, with
        // exit code 1.
        out << jsonText(QJsonObject { { QStringLiteral("error"), error } }) << Qt::endl;
        return exitCode;
    }
}
