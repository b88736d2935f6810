#include "shell/Application.h"

#include "app/AppConstants.h"
#include "app/DataDirectory.h"
#include "app/DataLock.h"
#include "app/ErrorMessage.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/HeldBillsStore.h"
#include "features/demo/ui/DemoShop.h"
#include "features/pos/ui/PosSounds.h"
#include "features/sales/services/SalesRepository.h"
#include "host/RecoveryDirectory.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "settings/KeyValueSettings.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/ColorScheme.h"
#include "shell/FeatureScreens.h"
#include "shell/FontSetup.h"
#include "shell/MainWindow.h"
#include "shell/QtTranslations.h"
#include "shell/ScreenContext.h"
#include "shell/ScreenshotTour.h"
#include "store/LocalStore.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"
#include "wiring/OwnerStoreGate.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStyleFactory>

#include <memory>

Q_LOGGING_CATEGORY(lcStartup, "tillvane.shell")

namespace {

// Shown when the data directory cannot be opened at all; closing it ends the program.
int showDatabaseError(QApplication& app, const std::exception_ptr& failure)
{
    qCCritical(lcStartup) << "Error opening the data directory:" << describeFailure(failure);
    QGuiApplication::setLayoutDirection(isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    QMessageBox box(QMessageBox::Critical, AppConfig::name(), t(QStringLiteral("database.error")), QMessageBox::Ok);
    QObject::connect(&box, &QMessageBox::finished, &app, [] { QCoreApplication::exit(1); });
    box.show();
    return app.exec();
}

} // namespace

int runTillvane(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppConfig::name());
    QApplication::setOrganizationName(AppConfig::name());
    QApplication::setApplicationVersion(AppConfig::version());
    ColorScheme::systemPrefersDark(); // read the platform's wish before our palette hides it
    // Fusion draws from the palette everywhere, so the dark scheme looks the same on every platform.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    FontSetup::apply();

    QtTranslations qtTranslations;
    qtTranslations.setLanguage(AppConfig::defaultLanguage());

    // --demo: a seeded shop in a temporary directory that outlives the context below.
    std::unique_ptr<DemoShop> demo;
    if (DemoShop::isRequested(QCoreApplication::arguments()))
        demo = std::make_unique<DemoShop>();

    std::unique_ptr<BusinessContext> context;
    try {
        context = std::make_unique<BusinessContext>(demo ? demo->dataDirectory() : defaultDataDirectory());
        // The demo shop has no copy: it would overwrite the shop's, or be filled from it.
        if (!demo)
            context->attachRecoveryCopy(RecoveryDirectory::forDataDirectory(context->dataDirectory()));
    } catch (...) {
        return showDatabaseError(app, std::current_exception());
    }

    int exitCode = 0;
    {
        // Declared in dependency order so that they are destroyed window first, store last.
        Preferences preferences(context->store().storage());
        StoreProfile storeProfile(context->store().storage());
        KeyValueSettings keyValues(context->store().storage());
        HeldBillsStore heldBills(context->store().storage());
        auto gate = createOwnerStoreGate();
        auto services = std::make_shared<ProtectedServices>(
            protectOwnerLocalServices(createLocalServices(*context), [gate] { return gate->isAllowed(); }));

        // The till adds the shop's tax on top of its prices.
        QObject::connect(&preferences, &Preferences::changed, &app,
            [&preferences] { setCartTaxPercent(preferences.values().taxPercent); });
        // The till's sounds follow their switch.
        QObject::connect(&preferences, &Preferences::changed, &app,
            [&preferences] { setPosSoundsEnabled(preferences.values().posSounds); });

        if (demo)
            demo->seed(*context);

        MainWindow window(preferences, storeProfile);
        QObject::connect(&window, &MainWindow::languageApplied, &qtTranslations, &QtTranslations::setLanguage);
        if (demo) {
            window.setWindowTitle(DemoShop::windowTitle());
            QObject::connect(&window, &MainWindow::languageApplied, &window,
                [&window] { window.setWindowTitle(DemoShop::windowTitle()); });
        }
        // Once the screens can reach the data: clear profits recorded on costs that were unknown.
        QObject::connect(
            &window, &MainWindow::started, &app,
            [services] {
                services->call([](ServiceSet& set) { set.sales->correctUnknownCostProfits(); })
                    .onFailed([](const std::exception& error) {
                        qCWarning(lcStartup) << "profit correction failed:" << error.what();
                    });
            },
            Qt::SingleShotConnection);
        window.setServices(services, gate);
        registerFeatureScreens({ preferences, storeProfile, *services, keyValues, heldBills, *window.mainFrame() });
        // --screenshot-tour DIR: pictures of the main screens, then the program quits.
        if (const QString shots = ScreenshotTour::requestedDirectory(QCoreApplication::arguments()); !shots.isEmpty())
            new ScreenshotTour(window, preferences, shots, demo != nullptr);
        window.start();
        window.show();
        exitCode = app.exec();
    }

    // Business tasks already queued under the data lock still hold the store; let them end
    // before the context closes it. The lock itself lives until the process ends.
    withLocalDataLock([] {}).waitForFinished();
    context.reset();
    return exitCode;
}
