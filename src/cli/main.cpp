/*
 * Command-line entry point: sets the application and organization names, takes an optional leading
 * "--data-dir DIR", then either lists every registered operation name or hands a single call to
 * runCliCall. Anything else prints usage and exits with 2.
 */
#include "app/DataDirectory.h"
#include "cli/CliCall.h"
#include "wiring/ServiceOperations.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

void printUsage(QTextStream& err)
{
    err << "usage: tillvane-cli [--data-dir DIR] call SERVICE.OPERATION ['JSON-ARGS']\n"
           "       tillvane-cli list\n"
           "JSON-ARGS is a JSON array of the operation's arguments, e.g. call products.searchProducts '[\"lait\"]'\n";
    err.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Qt's standard per-application locations are derived from these names.
    QCoreApplication::setApplicationName(QStringLiteral("Tillvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tillvane"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    QString dataDirectory;
    // The option is only recognised in first place; a lone "--data-dir" is left in args and ends
    // in the usage message, and an empty DIR falls back to the default.
    if (args.size() >= 2 && args.first() == QLatin1String("--data-dir")) {
        dataDirectory = args.at(1);
        args = args.mid(2);
    }
    if (dataDirectory.isEmpty())
        dataDirectory = defaultDataDirectory();

    if (args.size() == 1 && args.first() == QLatin1String("list")) {
        for (const QString& name : ServiceOperationRegistry::standard().names())
            out << name << '\n';
        return 0;
    }
    // Accepts "call NAME" or "call NAME ARGS"; args.value(2) yields an empty text when ARGS is
    // absent, which runCliCall treats as no arguments.
    if (args.size() < 2 || args.size() > 3 || args.first() != QLatin1String("call")) {
        printUsage(err);
        return 2;
    }
    return runCliCall(dataDirectory, args.at(1), args.value(2), out, err);
}
