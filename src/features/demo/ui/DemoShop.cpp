#include "features/demo/ui/DemoShop.h"

#include "app/AppConstants.h"
#include "app/ErrorMessage.h"
#include "app/Translator.h"
#include "features/demo/services/DemoShopSeeder.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDemoShop, "tillvane.demo")

bool DemoShop::isRequested(const QStringList& arguments)
{
    return arguments.mid(1).contains(QStringLiteral("--demo"));
}

QString DemoShop::windowTitle()
{
    return AppConfig::name() + u' ' + t(QStringLiteral("demo.titleHint"));
}

namespace {

// A memory-backed folder where there is one: the demo is thrown away at exit, and seeding
// writes its collections hundreds of times, each write waiting for the disk otherwise.
QString demoParentDirectory()
{
    const QFileInfo shared(QStringLiteral("/dev/shm"));
    if (shared.isDir() && shared.isWritable())
        return shared.absoluteFilePath();
    return QDir::tempPath();
}

} // namespace

DemoShop::DemoShop()
    : m_directory(QDir(demoParentDirectory()).filePath(QStringLiteral("tillvane-demo-XXXXXX")))
{
    qCInfo(lcDemoShop).noquote() << "Demo shop in" << m_directory.path();
}

QFuture<QJsonObject> DemoShop::seed(BusinessContext& context)
{
    // The owner gate opens only once the window has loaded its settings; the seeding is the
    // program's own work and must come first in the queue, so it does not wait for the gate.
    ProtectedServices seeding(createLocalServices(context), [] { return true; });
    return seeding.call([](ServiceSet& services) { return DemoShopSeeder().seed(services); })
        .onFailed([](const std::exception& error) {
            qCWarning(lcDemoShop) << "Demo shop seeding failed:" << error.what();
            return QJsonObject();
        });
}
