/*
 * Drives an unattended tour of the window. The constructor builds a fixed queue of shots, each
 * holding a language, theme, route, file name and optional stage, and then waits for the window's
 * started signal. next() takes the head of the queue, switches language and theme, routes to the
 * screen and hands off to stageAndCapture(). That method polls the screen until it reports ready,
 * stages it and calls capture(). capture() saves the grab, undoes the stage, returns to a tab and
 * calls next() again, so shots run strictly one after another through timers. A failure sets
 * m_failed, so the following next() quits with exit code 1; an emptied queue quits with 0.
 */
#include "shell/ScreenshotTour.h"

#include "app/FutureCallbacks.h"
#include "features/cart/services/Cart.h"
#include "features/pos/services/TillProductAdder.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/PosScreen.h"
#include "features/products/services/StockRules.h"
#include "settings/Preferences.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QLoggingCategory>
#include <QPixmap>
#include <QTimer>

Q_LOGGING_CATEGORY(lcScreenshots, "tillvane.shell")

namespace {

const QString option = QStringLiteral("--screenshot-tour");
// Long enough for the tab bubble's spring and the fades to come to rest.
constexpr int settleMs = 900;

} // namespace

// The value is the argument right after the option, so "app --screenshot-tour out" gives "out"; an
// absent option, or one given as the last argument, gives an empty string.
QString ScreenshotTour::requestedDirectory(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

ScreenshotTour::ScreenshotTour(MainWindow& window, Preferences& preferences, const QString& directory, bool withTill)
    : QObject(&window)
    , m_window(window)
    , m_preferences(preferences)
    , m_directory(directory)
{
    // Twelve basic shots (2 languages × 2 themes × 3 screens), named like "settings-fr-dark.png";
    // "home" maps to the root route "/" and the others to "/more" and "/settings".
    for (const char* language : { "ar", "fr" }) {
        for (const char* theme : { "light", "dark" }) {
            for (const char* screen : { "home", "more", "settings" }) {
                const QString name = QString::fromLatin1(screen);
                m_shots.append({ QString::fromLatin1(language), QString::fromLatin1(theme),
                    name == QLatin1String("home") ? QStringLiteral("/") : u'/' + name,
                    QStringLiteral("%1-%2-%3.png").arg(name, QLatin1String(language), QLatin1String(theme)) });
            }
        }
    }
    // With the till the queue grows to 156 shots: after the 12 basic ones come 8 till, 48
    // catalogue and money, 4 dashboard, 16 expenses, 24 reports, 16 returns, 20 import/export and
    // 8 backup shots, in that order.
    if (withTill) {
        for (const char* language : { "ar", "fr" }) {
            for (const char* theme : { "light", "dark" }) {
                // Each language and theme gets a "cart" shot and then a "receipt" shot on "/pos";
                // the stage string tells stageTill() what to set up.
                for (const char* stage : { "cart", "receipt" }) {
                    m_shots.append({ QString::fromLatin1(language), QString::fromLatin1(theme), QStringLiteral("/pos"),
                        QStringLiteral("till-%1-%2-%3.png")
                            .arg(QLatin1String(stage), QLatin1String(language), QLatin1String(theme)),
                        QString::fromLatin1(stage) });
                }
            }
        }
        // Then the catalogue and money screens, once the till has seen the demo data in, with the
        // product form, a debt settlement and the purchase forms open over their screens.
        const QList<QPair<QString, QString>> looks { { QStringLiteral("ar"), QStringLiteral("light") },
            { QStringLiteral("ar"), QStringLiteral("dark") }, { QStringLiteral("fr"), QStringLiteral("light") },
            { QStringLiteral("fr"), QStringLiteral("dark") } };
        const QList<QPair<QString, QString>> views { { QStringLiteral("products"), QString() },
            { QStringLiteral("products"), QStringLiteral("form") }, { QStringLiteral("customers"), QString() },
            { QStringLiteral("customers"), QStringLiteral("settle") }, { QStringLiteral("cash"), QString() },
            { QStringLiteral("categories"), QString() }, { QStringLiteral("inventory"), QString() },
            { QStringLiteral("purchases"), QString() }, { QStringLiteral("purchases"), QStringLiteral("purchase") },
            { QStringLiteral("purchases"), QStringLiteral("suppliers") },
            { QStringLiteral("purchases"), QStringLiteral("supplier") }, { QStringLiteral("data"), QString() } };
        for (const auto& [language, theme] : looks) {
            for (const auto& [screen, stage] : views) {
                // A stage joins the file name, so ("customers", "settle") in French dark gives
                // "customers-settle-fr-dark.png", while ("cash", empty) gives "cash-fr-dark.png".
                const QString name = stage.isEmpty() ? screen : screen + u'-' + stage;
                m_shots.append({ language, theme, u'/' + screen,
                    QStringLiteral("%1-%2-%3.png").arg(name, language, theme), stage });
            }
        }
        // The home tab's dashboard once the demo's sales are in.
        for (const auto& [language, theme] : looks)
            m_shots.append(
                { language, theme, QStringLiteral("/"), QStringLiteral("dashboard-%1-%2.png").arg(language, theme) });
        // The expenses with their reminders once loaded ("list"), a reminder's pay row and both forms.
        for (const auto& [language, theme] : looks) {
            for (const char* stage : { "list", "pay", "expense", "reminder" }) {
                // "list" is only the loaded screen, so its file keeps the bare name, as in
                // "expenses-ar-light.png"; other stages give names like
                // "expenses-pay-ar-light.png".
                const QString name = qstrcmp(stage, "list") == 0 ? QStringLiteral("expenses")
                                                                 : QStringLiteral("expenses-") + QLatin1String(stage);
                m_shots.append({ language, theme, QStringLiteral("/expenses"),
                    QStringLiteral("%1-%2-%3.png").arg(name, language, theme), QString::fromLatin1(stage) });
            }
        }
        // The reports over the last 30 days, tab by tab, the offers' impact and the custom range picker.
        for (const auto& [language, theme] : looks) {
            for (const char* stage : { "sales", "profit", "debts", "stock", "offers", "picker" }) {
                m_shots.append({ language, theme, QStringLiteral("/reports"),
                    QStringLiteral("reports-%1-%2-%3.png").arg(QLatin1String(stage), language, theme),
                    QString::fromLatin1(stage) });
            }
        }
        // The returns once loaded ("list"), then the return dialog at each of its three steps.
        for (const auto& [language, theme] : looks) {
            for (const char* stage : { "list", "customers", "invoices", "detail" }) {
                const QString name = qstrcmp(stage, "list") == 0 ? QStringLiteral("returns")
                                                                 : QStringLiteral("returns-") + QLatin1String(stage);
                m_shots.append({ language, theme, QStringLiteral("/returns"),
                    QStringLiteral("%1-%2-%3.png").arg(name, language, theme), QString::fromLatin1(stage) });
            }
        }
        // Import / export: the export mode, then the import's steps on a small sample file.
        for (const auto& [language, theme] : looks) {
            for (const char* stage : { "export", "choose", "preview", "mapping", "report" }) {
                m_shots.append({ language, theme, QStringLiteral("/import-export"),
                    QStringLiteral("io-%1-%2-%3.png").arg(QLatin1String(stage), language, theme),
                    QString::fromLatin1(stage) });
            }
        }
        // The backup screen, then its selection dialog over a small sample, mid-import.
        for (const auto& [language, theme] : looks) {
            // Two shots per look: the plain screen with no stage, then the same route with the
            // "selection" stage.
            m_shots.append({ language, theme, QStringLiteral("/backup"),
                QStringLiteral("backup-%1-%2.png").arg(language, theme) });
            m_shots.append({ language, theme, QStringLiteral("/backup"),
                QStringLiteral("backup-selection-%1-%2.png").arg(language, theme), QStringLiteral("selection") });
        }
    }
    // A folder that cannot be made does not stop construction; m_failed makes the first next()
    // quit with code 1 before any shot is taken.
    if (!QDir().mkpath(directory)) {
        qCCritical(lcScreenshots) << "Cannot create the screenshot folder" << directory;
        m_failed = true;
    }
    // The single-shot connection starts the tour only on the first started signal, and the settle
    // delay lets the window's spring and fades come to rest first.
    connect(
        &window, &MainWindow::started, this, [this] { QTimer::singleShot(settleMs, this, &ScreenshotTour::next); },
        Qt::SingleShotConnection);
}

void ScreenshotTour::next()
{
    // Reached after the last shot or after any failure; exit code 1 reports a failure and 0 a
    // complete tour.
    if (m_shots.isEmpty() || m_failed) {
        QCoreApplication::exit(m_failed ? 1 : 0);
        return;
    }
    // Shots are removed as they are taken, so the queue's size is the number still to go.
    const Shot shot = m_shots.takeFirst();
    // Away from the cards, so that none is drawn as hovered.
    QCursor::setPos(m_window.mapToGlobal(QPoint(m_window.width() - 2, m_window.height() - 2)));
    m_preferences.setLanguage(shot.language); // queued before the theme, so done when it is
    // whenFinished waits on the theme future. Its success path routes to the screen; its failure
    // path marks the tour failed and calls next(), which then quits.
    whenFinished(
        this, m_preferences.setThemeMode(shot.theme),
        [this, shot] {
            Router& router = m_window.mainFrame()->navigation()->router();
            // Tab routes open as tabs, and any other route is pushed on the More tab so capture()
            // can pop it later with back(). The push is skipped when that route already shows,
            // which keeps the stack from holding it twice.
            if (Router::isTabPath(shot.path)) {
                router.openTab(*Router::tabFor(shot.path));
            } else {
                router.openTab(Router::Tab::More);
                if (shot.path != router.currentPath())
                    router.push(shot.path);
            }
            // Attempt 0 starts the readiness poll's count.
            QTimer::singleShot(settleMs, this, [this, shot] { stageAndCapture(shot, 0); });
        },
        [this](const std::exception_ptr&) {
            qCCritical(lcScreenshots) << "Cannot switch the language or theme for the screenshots";
            m_failed = true;
            next();
        });
}

void ScreenshotTour::stageAndCapture(const Shot& shot, int attempt)
{
    // Shots without a stage are captured at once, without asking the screen whether its data is
    // in.
    if (shot.stage.isEmpty()) {
        capture(shot);
        return;
    }
    // The screen sets itself up for the picture (a full cart, a sale's receipt) once its data is
    // there; a demo shop may still be filling.
    QWidget* screen = m_window.mainFrame()->navigation()->currentScreen();
    // Polls every 500 ms for at most 240 attempts, about two minutes; after that the screen is
    // staged and captured whatever its state.
    if (!isReady(screen) && attempt < 240) {
        QTimer::singleShot(500, this, [this, shot, attempt] { stageAndCapture(shot, attempt + 1); });
        return;
    }
    stage(screen, shot.stage);
    // Twice the settle delay, 1800 ms, gives the staged content, such as a filled cart or an
    // opened dialog, time to appear and animate in.
    QTimer::singleShot(2 * settleMs, this, [this, shot] { capture(shot); });
}

void ScreenshotTour::capture(const Shot& shot)
{
    const QString file = QDir(m_directory).filePath(shot.name);
    // The window's own grab is saved, and QPixmap picks the format from the ".png" suffix.
    if (!m_window.grab().save(file)) {
        qCCritical(lcScreenshots) << "Cannot write" << file;
        // The failure is recorded and the tour still calls next(), which then quits with code 1.
        m_failed = true;
    } else {
        qCInfo(lcScreenshots) << "Saved" << file;
    }
    // "done" undoes the stage, so the next shot starts from an unstaged screen.
    if (!shot.stage.isEmpty())
        stage(m_window.mainFrame()->navigation()->currentScreen(), QStringLiteral("done"));
    Router& router = m_window.mainFrame()->navigation()->router();
    // Only pushed routes are popped. A tab route stays, and next() opens whichever tab the next
    // shot needs.
    if (!Router::isTabPath(router.currentPath()))
        router.back();
    next();
}

bool ScreenshotTour::isReady(QWidget* screen)
{
    // The till is checked directly: loaded, not loading again, and holding at least one product,
    // because staging a cart needs products.
    if (auto* till = qobject_cast<PosScreen*>(screen))
        return till->hasLoaded() && !till->isLoading() && !till->products().isEmpty();
    bool ready = false;
    // Other screens answer through an invokable named isReadyForScreenshot. A screen without one
    // makes the call fail, ready stays false, and the poll runs to its attempt limit.
    QMetaObject::invokeMethod(screen, "isReadyForScreenshot", Q_RETURN_ARG(bool, ready));
    return ready;
}

void ScreenshotTour::stage(QWidget* screen, const QString& what)
{
    // Other screens stage themselves through an invokable stageForScreenshot that takes the stage
    // name, including "done".
    if (auto* till = qobject_cast<PosScreen*>(screen))
        stageTill(*till, what);
    else
        QMetaObject::invokeMethod(screen, "stageForScreenshot", Q_ARG(QString, what));
}

void ScreenshotTour::stageTill(PosScreen& till, const QString& what)
{
    Cart& cart = Cart::instance();
    if (what == QLatin1String("cart")) {
        // Clearing first makes the picture the same whatever a previous shot left in the cart.
        cart.clearCart();
        // Products that go straight in, none of them short, so the picture shows a plain sale.
        const double quantities[] = { 2, 1, 3, 1, 1 };
        // added counts only products that actually went in, so quantities[added] pairs the n-th
        // added product with the n-th quantity, and the break at five keeps the index inside the
        // array.
        int added = 0;
        for (const QJsonValue& value : till.products()) {
            const QJsonObject product = value.toObject();
            if (added == 5)
                break;
            if (needsQuantityDialog(product) || isOutOfStock(product) || isLowStock(product))
                continue;
            if (addProductToCart(cart, product, { quantities[added] }).outcome == TillAddResult::Outcome::Added)
                ++added;
        }
    } else if (what == QLatin1String("receipt")) {
        // A receipt needs a sale, so an empty cart is first filled the same way as in the "cart"
        // stage.
        if (cart.state().items.isEmpty())
            stageTill(till, QStringLiteral("cart"));
        till.checkout()->confirmCashSale();
    } else if (what == QLatin1String("done")) {
        // Closes dialogs one at a time until none is open, then empties the cart so the next till
        // shot starts empty.
        while (till.checkout()->closeTopDialog()) { }
        cart.clearCart();
    }
}
