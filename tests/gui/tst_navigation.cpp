/*
 * Tests the navigation layer: Router's path history and active-tab rules, NavigationShell with its
 * screens, headers and pill tab bar, the More screen, the spring that moves the tab bubble,
 * toasts, DialogHost's queued dialogs, InputEnhancer's wheel, drag and cursor handling, and a live
 * language switch in a full MainWindow. Helpers build a shown shell (Shell), a vertically
 * scrolling page around a sideways chip strip (StripPage), or a whole window over its own test
 * data (Installation). init puts every test in Arabic, right-to-left, and clears any preset dialog
 * answer. Strip events go through deliver, so they are treated as window-system input.
 */
#include "app/Clock.h"
#include "app/Translator.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/kit/Button.h"
#include "shell/kit/CentredScrollPage.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/Icons.h"
#include "shell/kit/Modal.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/BackButton.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/InputEnhancer.h"
#include "shell/navigation/MoreCard.h"
#include "shell/navigation/MoreScreen.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/PillTabBar.h"
#include "shell/navigation/PillTabButton.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "shell/navigation/SpringAnimation.h"
#include "shell/navigation/ToastHost.h"
#include "shell/theme/Theme.h"
#include "store/LocalStore.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Registers Router::Tab so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Router::Tab)

namespace {

QString text(Language language, const char* key)
{
    // Translates for a given language whatever the current one is, so expected texts stay fixed
    // while the app switches language.
    return Translator::translate(language, QString::fromLatin1(key));
}

void useLanguage(const QString& language)
{
    setTranslationLanguage(language);
    // Only "ar" turns the application right-to-left; every other code is left-to-right.
    QGuiApplication::setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
}

// A secondary screen for the tests: it only shows its path.
QWidget* dummyScreen(const QString& path, QWidget* parent)
{
    auto* label = new QLabel(path, parent);
    // The object name is the path, so a test can tell which screen is current by name.
    label->setObjectName(path);
    return label;
}

// A screen laid out the way real ones are: a form's padded column or a list's limited width.
QWidget* columnScreen(bool list, QWidget* parent)
{
    auto* screen = new QWidget(parent);
    auto* first = new QLabel(QStringLiteral("first"));
    first->setObjectName(QStringLiteral("firstContent"));
    // List screens limit their own layout's width with ContentWidthLimit. Form screens cap a
    // padded column at the screen width and centre it in a scroll through placeCentredScrolling.
    if (list) {
        auto* layout = new QVBoxLayout(screen);
        new ContentWidthLimit(screen, layout, Theme::ContentColumn::list.width, Theme::ContentColumn::list.minMargin);
        layout->addWidget(first);
        layout->addStretch(1);
        return screen;
    }
    auto* content = new QWidget;
    content->setMaximumWidth(Theme::ContentWidth::screen);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg);
    column->addWidget(first);
    column->addStretch(1);
    placeCentredScrolling(screen, content);
    return screen;
}

void registerDummy(NavigationShell& shell, const QString& path)
{
    // Every dummy uses the same title key. The factory captures the path by value, so it stays
    // valid after this function returns.
    shell.screens().add(
        { path, QStringLiteral("message101"), [path](QWidget* parent) { return dummyScreen(path, parent); } });
}

// The shell in a shown window of the given size, so that geometry and visibility are real.
struct Shell
{
    explicit Shell(QSize size = { 1000, 700 })
    {
        shell.resize(size);
        shell.show();
        // The window is shown and exposed before any test reads geometry or visibility.
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
    }

    Router& router() { return shell.router(); }

    // Found by type among the shell's descendants each time it is asked for, rather than kept.
    MoreScreen* moreScreen() const { return shell.findChild<MoreScreen*>(); }

    void clickBack()
    {
        AppHeader* header = shell.currentHeader();
        // Fails the test unless the current header exists and shows its back button.
        QVERIFY(header && header->isBackVisible());
        QTest::mouseClick(header->backButton(), Qt::LeftButton);
    }

    NavigationShell shell;
};

// A wheel or mouse event as the window system delivers it: it travels up to the parents
// until one accepts it.
void deliver(QWidget* receiver, QEvent* event)
{
    // QSpontaneKeyEvent is Qt Test's helper for flagging any event as spontaneous, despite its
    // name. The flagged event then goes through the application's notify like real input.
    QSpontaneKeyEvent::setSpontaneous(event);
    QCoreApplication::instance()->notify(receiver, event);
}

void wheel(QWidget* receiver, QPoint angleDelta)
{
    // Aimed at the receiver's centre, with its global point derived by mapToGlobal. Only an angle
    // delta is given, with no pixel delta.
    const QPointF local = QRectF(receiver->rect()).center();
    QWheelEvent event(local, receiver->mapToGlobal(local), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    deliver(receiver, &event);
}

// At a place on the screen: a dragged widget moves under the pointer.
void mouse(QEvent::Type type, QWidget* receiver, QPoint global, Qt::MouseButtons buttons)
{
    // A move changes no button, while press and release report the left one. buttons says which
    // buttons are still held, so a release passes NoButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local point comes from the global one at the time of delivery, so after the strip
    // scrolls, the same screen point falls on a different spot of the chip.
    QMouseEvent event(type, receiver->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons, Qt::NoModifier);
    deliver(receiver, &event);
}

// A chip that counts the releases reaching it: a swallowed release never does.
class Chip : public QPushButton
{
public:
    using QPushButton::QPushButton;
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Counted before the base handling, so a release counts whether or not it ends in a click.
        ++releases;
        QPushButton::mouseReleaseEvent(event);
    }
};

// A page that scrolls vertically, holding a row of chips that scrolls sideways only.
struct StripPage
{
    explicit StripPage(int chipCount, int chipWidth = 120)
    {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // With no margins and no spacing, the row is exactly chipCount × chipWidth wide: 10 chips
        // of 120 px make 1200 px in a 400 px strip, a scroll range of 0 to 800.
        rowLayout->setSpacing(0);
        for (int i = 0; i < chipCount; ++i) {
            auto* chip = new Chip(QStringLiteral("chip %1").arg(i));
            chip->setFixedSize(chipWidth, 40);
            rowLayout->addWidget(chip);
            chips.append(chip);
        }
        strip = new QScrollArea;
        strip->setFrameShape(QFrame::NoFrame);
        // Without scroll bars the viewport is the full 400 × 40 px, so the scroll range depends
        // only on the row's width.
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setFixedSize(400, 40);
        strip->setWidget(row);

        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(strip);
        // 2000 px of spacing below the strip makes the outer page scroll vertically.
        column->addSpacing(2000);
        page.setFrameShape(QFrame::NoFrame);
        page.setWidgetResizable(true);
        page.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        page.setWidget(content);
        page.resize(420, 300);
        page.show();
        // Shown and exposed, so wheel and mouse events reach widgets with real geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }

    QScrollArea page;
    QScrollArea* strip = nullptr;
    QList<Chip*> chips;
    // Nothing here hands the enhancer the page, yet the tests rely on it for wheel and drag
    // handling, so it acts on widgets it is not given.
    InputEnhancer enhancer;
};

// A full window over its own data directory, for the language switch as the user makes it.
struct Installation
{
    // Built in the body, after every member, because the window needs the preferences and profile.
    // Those are built in declaration order, with the store using the data directory's path.
    Installation() { window = std::make_unique<MainWindow>(preferences, profile); }

    TestDataDir dir;
    LocalStore store { dir.databasePath() };
    Preferences preferences { store.storage() };
    StoreProfile profile { store.storage() };
    std::unique_ptr<MainWindow> window;
};

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        useLanguage(QStringLiteral("ar"));
        // Clears any preset dialog answer, so each test's dialogs are asked for real unless it
        // sets one.
        DialogHost::clearNextAnswer();
    }

    void activeTabFollowsThePath_data()
    {
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Router::Tab>("tab");
        QTest::addColumn<int>("entryCount");

        // The start entry is "/". A tab's name maps to its tab. "/(tabs)" maps to Index. A
        // secondary path keeps the previous tab. A nested path takes its tab from its last
        // segment. "/windows-auth" lands on "/". A trailing slash is the same path, so no second
        // entry is pushed.
        QTest::newRow("start") << QStringList() << QStringLiteral("/") << Router::Tab::Index << 1;
        QTest::newRow("tab name") << QStringList { QStringLiteral("/pos") } << QStringLiteral("/pos")
                                  << Router::Tab::Pos << 2;
        QTest::newRow("tab group") << QStringList { QStringLiteral("/pos"), QStringLiteral("/(tabs)") }
                                   << QStringLiteral("/(tabs)") << Router::Tab::Index << 3;
        QTest::newRow("secondary keeps the tab")
            << QStringList { QStringLiteral("/products"), QStringLiteral("/backup"), QStringLiteral("/printer") }
            << QStringLiteral("/printer") << Router::Tab::Products << 4;
        QTest::newRow("last segment counts") << QStringList { QStringLiteral("/more"), QStringLiteral("/settings/pos") }
                                             << QStringLiteral("/settings/pos") << Router::Tab::Pos << 3;
        QTest::newRow("desktop sign-in lands home")
            << QStringList { QStringLiteral("/more"), QStringLiteral("/windows-auth") } << QStringLiteral("/")
            << Router::Tab::Index << 3;
        QTest::newRow("same path twice is one entry")
            << QStringList { QStringLiteral("/cash"), QStringLiteral("/cash/") } << QStringLiteral("/cash")
            << Router::Tab::Index << 2;
    }

    void activeTabFollowsThePath()
    {
        QFETCH(QStringList, pushed);
        QFETCH(QString, path);
        QFETCH(Router::Tab, tab);
        QFETCH(int, entryCount);

        Router router;
        for (const QString& p : pushed)
            router.push(p);
        QCOMPARE(router.currentPath(), path);
        QCOMPARE(router.activeTab(), tab);
        QCOMPARE(router.entries().size(), entryCount);
    }

    void tabButtonPushesOnlyWhenNotActive()
    {
        Router router;
        QSignalSpy changed(&router, &Router::pathChanged);
        // Opening the tab that is already active pushes nothing and emits nothing.
        router.openTab(Router::Tab::Index);
        QCOMPARE(changed.count(), 0);
        router.openTab(Router::Tab::Products);
        router.openTab(Router::Tab::Products);
        // Opening Products twice pushes once, so the history holds only "/" and the Products
        // entry.
        QCOMPARE(router.entries().size(), 2);
        QVERIFY(router.back());
        QCOMPARE(router.currentPath(), QStringLiteral("/"));
        // back returns false once only the first entry is left.
        QVERIFY(!router.back());
    }

    void backReturnsThroughSecondaryScreensToMore()
    {
        Shell s;
        registerDummy(s.shell, QStringLiteral("/settings"));
        registerDummy(s.shell, QStringLiteral("/backup"));

        QTest::mouseClick(s.shell.tabBar()->button(Router::Tab::More), Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/more"));
        QVERIFY(s.shell.isTabBarShown());
        QVERIFY(!s.shell.currentHeader()->isBackVisible());
        QCOMPARE(s.shell.currentHeader()->title(), text(Language::Arabic, "navigation.more"));

        MoreCard* settingsCard = s.moreScreen()->card(QStringLiteral("/settings"));
        QVERIFY(settingsCard);
        QTest::mouseClick(settingsCard, Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/settings"));
        // A QPointer becomes null once the screen is deleted, which the later checks use.
        QPointer<QWidget> settings = s.shell.currentScreen();
        QCOMPARE(settings->objectName(), QStringLiteral("/settings"));
        QVERIFY(settings->isVisible());
        QVERIFY(!s.shell.isTabBarShown()); // secondary screens cover the bar

        s.router().push(QStringLiteral("/backup"));
        QPointer<QWidget> backup = s.shell.currentScreen();
        QCOMPARE(backup->objectName(), QStringLiteral("/backup"));

        s.clickBack();
        QCOMPARE(s.router().currentPath(), QStringLiteral("/settings"));
        // Going back shows the kept screen again rather than building a new one.
        QCOMPARE(s.shell.currentScreen(), settings.data()); // the same screen, not a new one
        QVERIFY(settings->isVisible());
        // The popped screen is deleted later, not at once, so its pointer is polled.
        QTRY_VERIFY(backup.isNull());

        s.clickBack();
        QCOMPARE(s.router().currentPath(), QStringLiteral("/more"));
        QVERIFY(s.shell.isTabBarShown());
        QCOMPARE(s.shell.tabBar()->activeTab(), Router::Tab::More);
        QVERIFY(s.shell.tabBar()->button(Router::Tab::More)->isActive());
        QVERIFY(!s.shell.tabBar()->button(Router::Tab::Index)->isActive());
        // Leaving secondary screens for the More tab deletes the settings screen as well.
        QTRY_VERIFY(settings.isNull());
    }

    void secondaryScreenWithoutHistoryGoesBackToMore()
    {
        Shell s;
        registerDummy(s.shell, QStringLiteral("/settings"));
        // replace leaves one entry with no history, yet the header still offers back, which leads
        // to More.
        s.router().replace(QStringLiteral("/settings"));
        QVERIFY(!s.router().canGoBack());
        QCOMPARE(s.shell.currentScreen()->objectName(), QStringLiteral("/settings"));

        s.clickBack();
        QCOMPARE(s.router().currentPath(), QStringLiteral("/more"));
        QCOMPARE(s.router().entries().size(), 1);
        QCOMPARE(s.router().activeTab(), Router::Tab::More);
        QVERIFY(s.shell.isTabBarShown());
        // More's bubble position is 3.0; it is reached by animation, hence the polling.
        QTRY_COMPARE(s.shell.tabBar()->bubblePosition(), 3.0);
    }

    void unregisteredPathSaysSoAndGoesBack()
    {
        Shell s;
        // A path with no registered screen still opens a screen, with a back button.
        s.router().push(QStringLiteral("/lan-sync"));
        auto* header = s.shell.currentHeader();
        QVERIFY(header->isBackVisible());
        const QStringList texts = [&] {
            QStringList all;
            for (const QLabel* label : s.shell.currentScreen()->findChildren<QLabel*>())
                all.append(label->text());
            return all;
        }();
        // The placeholder shows the translated notice among its labels.
        QVERIFY(texts.contains(text(Language::Arabic, "navigation.soon")));
        s.clickBack();
        QCOMPARE(s.router().currentPath(), QStringLiteral("/"));
    }

    void moreShowsRegisteredEntriesInTheirOrder()
    {
        Shell s({ 700, 700 });
        s.router().openTab(Router::Tab::More);
        MoreScreen* more = s.moreScreen();
        // The More screen shows no cards until matching screens are registered.
        QCOMPARE(more->paths(), QStringList());

        // Registered in another order than the entries are listed; unlisted screens get no card.
        registerDummy(s.shell, QStringLiteral("/settings"));
        registerDummy(s.shell, QStringLiteral("/backup"));
        registerDummy(s.shell, QStringLiteral("/customers"));
        // Cards follow the More screen's own order, not the order of registration, and /backup
        // gets no card.
        QCOMPARE(more->paths(), (QStringList { QStringLiteral("/customers"), QStringLiteral("/settings") }));
        QCOMPARE(more->card(QStringLiteral("/customers"))->title(), text(Language::Arabic, "message033"));
        QCOMPARE(
            more->card(QStringLiteral("/customers"))->description(), text(Language::Arabic, "more.desc.customers"));

        // At 700 px the cards stack in one column; at 720 px they take two, on the same row.
        QCOMPARE(more->columnCount(), 1);
        s.shell.resize(720, 700);
        QTRY_COMPARE(more->columnCount(), 2);
        QCOMPARE(more->card(QStringLiteral("/customers"))->y(), more->card(QStringLiteral("/settings"))->y());
    }

    void chevronsAndLayoutFollowTheReadingDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Icons::Glyph>("back");
        QTest::addColumn<Icons::Glyph>("forward");

        // In Arabic back points right and forward points left; French is the reverse.
        QTest::newRow("arabic") << QStringLiteral("ar") << Icons::Glyph::ChevronRight << Icons::Glyph::ChevronLeft;
        QTest::newRow("french") << QStringLiteral("fr") << Icons::Glyph::ChevronLeft << Icons::Glyph::ChevronRight;
    }

    void chevronsAndLayoutFollowTheReadingDirection()
    {
        QFETCH(QString, language);
        QFETCH(Icons::Glyph, back);
        QFETCH(Icons::Glyph, forward);
        useLanguage(language);
        const bool rtl = language == QLatin1String("ar");

        Shell s;
        registerDummy(s.shell, QStringLiteral("/settings"));
        // The home tab starts the bar: at the right edge in Arabic.
        const QRectF bubble = s.shell.tabBar()->bubbleRect();
        // The bubble starts on the home tab, which lies in the bar's right half only in Arabic.
        QCOMPARE(bubble.center().x() > s.shell.tabBar()->width() / 2, rtl);

        s.router().openTab(Router::Tab::More);
        QCOMPARE(s.moreScreen()->card(QStringLiteral("/settings"))->chevron(), forward);

        s.router().push(QStringLiteral("/settings"));
        AppHeader* header = s.shell.currentHeader();
        QCOMPARE(header->backButton()->chevron(), back);
        // The back button starts the header's line.
        QCOMPARE(header->backButton()->geometry().center().x() > header->width() / 2, rtl);
    }

    void headerIsOneRowAndLinesTheTitleUpWithTheContent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("width");
        // Eight rows, named like "ar list 1280": both languages, both layouts, two widths.
        for (const char* language : { "ar", "fr" })
            for (const bool list : { false, true })
                for (const int width : { 1280, 1920 })
                    QTest::addRow("%s %s %d", language, list ? "list" : "form", width)
                        << QString::fromLatin1(language) << list << width;
    }

    void headerIsOneRowAndLinesTheTitleUpWithTheContent()
    {
        QFETCH(QString, language);
        QFETCH(bool, list);
        QFETCH(int, width);
        useLanguage(language);
        const bool rtl = language == QLatin1String("ar");

        Shell s({ width, 800 });
        // The shared header is given the same content column as the screen, so it can line the
        // title up with the screen's content.
        s.shell.screens().add({ QStringLiteral("/column"), QStringLiteral("message101"),
            [list](QWidget* parent) { return columnScreen(list, parent); }, ScreenRegistry::Header::Shared,
            list ? Theme::ContentColumn::list : Theme::ContentColumn::form });
        s.router().push(QStringLiteral("/column"));
        // Lets pending layouts settle before geometry is read.
        QCoreApplication::processEvents();
        AppHeader* header = s.shell.currentHeader();
        QVERIFY(header && header->isBackVisible());
        auto* title = header->findChild<QWidget*>(QStringLiteral("headerTitle"));
        auto* first = s.shell.findChild<QWidget*>(QStringLiteral("firstContent"));
        QVERIFY(title && first && first->isVisible());

        // The back button, the title and the brand share one short row.
        QVERIFY2(header->height() <= 72, qPrintable(QString::number(header->height())));
        // The title starts where the content starts, on the reading side.
        const auto startEdge = [&](QWidget* widget) {
            // Both widgets are mapped into the shell's coordinates. QRect::right() is left + width
            // - 1, so both sides use the same convention.
            const QRect rect(widget->mapTo(&s.shell, QPoint(0, 0)), widget->size());
            return rtl ? rect.right() : rect.left();
        };
        QCOMPARE(startEdge(title), startEdge(first));
        // The back button stands before it, in the margin.
        const QRect back(header->backButton()->mapTo(&s.shell, QPoint(0, 0)), header->backButton()->size());
        // The back button lies further toward the reading start than where the title begins.
        QVERIFY(rtl ? back.left() > startEdge(title) : back.right() < startEdge(title));
    }

    void bubbleSpringsToTheActiveTab()
    {
        SpringAnimation spring(170, 15, 0.9);
        spring.setValue(0);
        spring.setTarget(3);
        QVERIFY(spring.isRunning());
        qreal highest = 0;
        // At most 120 steps of 16 ms, about 1.92 s of simulated time. The loop stops as soon as
        // the spring settles.
        for (int frame = 0; frame < 120 && spring.isRunning(); ++frame) {
            spring.advance(0.016);
            highest = qMax(highest, spring.value());
        }
        // Under-damped: it passes the tab a little before settling exactly on it.
        QVERIFY2(highest > 3.05 && highest < 3.6, qPrintable(QString::number(highest)));
        // The spring settled within those frames and ended on exactly 3.0.
        QVERIFY(!spring.isRunning());
        QCOMPARE(spring.value(), 3.0);

        // A new target while moving keeps the speed it had.
        spring.setValue(0);
        spring.setTarget(3);
        // 0.1 s after the target was set, the spring is moving toward 3 with positive speed.
        spring.advance(0.1);
        const qreal speed = spring.velocity();
        QVERIFY(speed > 0);
        spring.setTarget(0);
        // A new target leaves the velocity unchanged, so the bubble turns around smoothly instead
        // of stopping dead.
        QCOMPARE(spring.velocity(), speed);

        Shell s;
        s.router().openTab(Router::Tab::Products);
        // openTab starts the bar's bubble animation at once, and the bubble comes to rest at 2.0
        // for Products.
        QVERIFY(s.shell.tabBar()->bubbleAnimation()->isRunning());
        QTRY_COMPARE(s.shell.tabBar()->bubblePosition(), 2.0);
    }

    void tabBarSizeFollowsTheWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("buttonHeight");
        QTest::addColumn<int>("maxBarWidth");

        // At 700 px the buttons are 56 px high and the bar may span the window. From 768 px on,
        // the buttons are 46 px and the bar is capped at 620 px.
        QTest::newRow("narrow") << 700 << 56 << 700;
        QTest::newRow("wide") << 768 << 46 << 620;
        QTest::newRow("very wide") << 1400 << 46 << 620;
    }

    void tabBarSizeFollowsTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, buttonHeight);
        QFETCH(int, maxBarWidth);

        Shell s({ windowWidth, 700 });
        PillTabBar* bar = s.shell.tabBar();
        QTRY_COMPARE(bar->button(Router::Tab::Index)->height(), buttonHeight);
        QVERIFY(bar->width() <= maxBarWidth);
        // The bar is at least the window width less 64, or the cap if that is smaller. At 700 px
        // that is at least 636; at 768 px, at least min(620, 704) = 620, so exactly 620.
        QVERIFY2(bar->width() >= qMin(maxBarWidth, windowWidth - 64), qPrintable(QString::number(bar->width())));
        // Centred in the window.
        QVERIFY(qAbs(bar->mapTo(&s.shell, bar->rect().center()).x() - windowWidth / 2) <= 1);
    }

    void toastsReplaceEachOtherAndLast2200ms()
    {
        QWidget window;
        window.resize(400, 300);
        ToastHost host(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The host shown last becomes the current one, and the free toast() function posts to it.
        QCOMPARE(ToastHost::current(), &host);
        // The notices' time runs on a clock the test moves, whatever the machine's load.
        qint64 now = Clock::nowMs();
        Clock::setSource([&now] { return now; });
        // The real clock comes back when the test leaves, even after a failed check.
        const auto realClock = qScopeGuard([] { Clock::reset(); });
        const auto letPass = [&](int ms) {
            now += ms;
            // The test advances time itself, then asks the host to hide if its time is up instead
            // of waiting on a real timer.
            host.hideIfDue();
        };

        toast(QStringLiteral("first"));
        QVERIFY(host.isShowing());
        letPass(1000);
        toast(QStringLiteral("second"));
        const qint64 secondAt = now;
        QCOMPARE(host.text(), QStringLiteral("second"));
        // Restarted: the first toast had 1,200 ms left.
        QVERIFY2(host.remainingTime() > 1600, qPrintable(QString::number(host.remainingTime())));

        // Placed 8 below the top, centred.
        QCOMPARE(host.y(), 8);
        QVERIFY(qAbs(host.geometry().center().x() - window.width() / 2) <= 1);

        // The first toast's time would end 1,200 ms from here; the second's must go on.
        letPass(1500);
        QVERIFY(host.isShowing());
        QCOMPARE(host.text(), QStringLiteral("second"));
        // ...and end within 1,500 ms more.
        for (int step = 0; step < 150 && host.isShowing(); ++step)
            letPass(10);
        QVERIFY(!host.isShowing());
        // The second toast lasted at least 2150 ms, given the 10 ms steps.
        QVERIFY2(now - secondAt >= 2150, qPrintable(QString::number(now - secondAt)));
    }

    void longToastWrapsWithin90PercentOfTheWindow()
    {
        QWidget window;
        window.resize(400, 300);
        ToastHost host(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The height of one line, for comparison with the long notice.
        host.showText(QStringLiteral("OK"));
        const int oneLine = host.height();
        host.showText(QStringLiteral("Une notice bien trop longue pour tenir sur une seule ligne de la fenêtre"));
        // At most 360 px, 90 % of the 400 px window.
        QVERIFY(host.width() <= 360);
        // More than 8 px taller than one line, so the text wrapped.
        QVERIFY(host.height() > oneLine + 8);

        window.resize(1000, 300);
        // The host centres itself again when the window resizes, at 500 in a 1000 px window.
        QTRY_VERIFY(qAbs(host.geometry().center().x() - 500) <= 1);
    }

    void wheelOverAStripScrollsItSideways_data()
    {
        QTest::addColumn<int>("chipCount");
        QTest::addColumn<int>("chipWidth");
        QTest::addColumn<bool>("startAtEnd");
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<int>("stripMoves");
        QTest::addColumn<bool>("pageScrolls");

        // Ten 120 px chips: scrolling down moves the strip 120 px on. At its end, the page scrolls
        // instead. One 402 px chip overflows the strip by 2 px, which is treated as no strip. At
        // 403 px the 3 px overflow is scrolled in full.
        QTest::newRow("down moves the strip on") << 10 << 120 << false << QPoint(0, -120) << 120 << false;
        QTest::newRow("at the end the page scrolls") << 10 << 120 << true << QPoint(0, -120) << 0 << true;
        QTest::newRow("two pixels wider is no strip") << 1 << 402 << false << QPoint(0, -120) << 0 << true;
        QTest::newRow("three pixels wider is a strip") << 1 << 403 << false << QPoint(0, -120) << 3 << false;
    }

    void wheelOverAStripScrollsItSideways()
    {
        QFETCH(int, chipCount);
        QFETCH(int, chipWidth);
        QFETCH(bool, startAtEnd);
        QFETCH(QPoint, angleDelta);
        QFETCH(int, stripMoves);
        QFETCH(bool, pageScrolls);

        StripPage p(chipCount, chipWidth);
        QScrollBar* strip = p.strip->horizontalScrollBar();
        if (startAtEnd)
            strip->setValue(strip->maximum());
        const int before = strip->value();

        // Aimed at the first chip and delivered as window-system input, so the strip and the page
        // can respond to it.
        wheel(p.chips.first(), angleDelta);
        QCOMPARE(strip->value() - before, stripMoves);
        // Whether the outer page left its top shows whether the wheel reached it.
        QCOMPARE(p.page.verticalScrollBar()->value() > 0, pageScrolls);
    }

    void dragMovesTheStripAndSwallowsTheClick_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void dragMovesTheStripAndSwallowsTheClick()
    {
        QFETCH(Qt::LayoutDirection, direction);
        // The direction is application-wide. The next test's init resets it to right-to-left.
        QGuiApplication::setLayoutDirection(direction);
        StripPage p(10);
        QScrollBar* bar = p.strip->horizontalScrollBar();
        // 300 lies inside the 0 to 800 range, so the strip can move either way.
        bar->setValue(300);
        // The chip under the pointer, well inside the visible part of the strip.
        auto* chip = dynamic_cast<Chip*>(p.strip->viewport()->childAt(200, 20));
        QVERIFY(chip);
        QSignalSpy clicked(chip, &QAbstractButton::clicked);
        // 60 px into a 120 px chip, at its middle.
        const QPoint start = chip->mapToGlobal(QPoint(60, 20));

        // A plain click still clicks, and a move under 10 px is still a click.
        mouse(QEvent::MouseButtonPress, chip, start, Qt::LeftButton);
        mouse(QEvent::MouseMove, chip, start + QPoint(9, 0), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, chip, start + QPoint(9, 0), Qt::NoButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(chip->releases, 1);
        // A 9 px move neither scrolls the strip nor cancels the click.
        QCOMPARE(bar->value(), 300);

        // Dragging 40 px to the left: the content follows the pointer.
        mouse(QEvent::MouseButtonPress, chip, start, Qt::LeftButton);
        mouse(QEvent::MouseMove, chip, start + QPoint(-20, 0), Qt::LeftButton);
        // 20 px is past the drag threshold, so dragging starts and the chip stops looking pressed.
        QVERIFY(p.enhancer.isDragging());
        QVERIFY(!chip->isDown());
        mouse(QEvent::MouseMove, chip, start + QPoint(-40, 0), Qt::LeftButton);
        // The pointer moving left shows what lies further right on screen: further on in
        // left-to-right, back towards the start in right-to-left.
        QCOMPARE(bar->value(), direction == Qt::LeftToRight ? 340 : 260);
        mouse(QEvent::MouseButtonRelease, chip, start + QPoint(-40, 0), Qt::NoButton);
        QCOMPARE(clicked.count(), 1);
        // The release that ends a drag is swallowed: the chip never receives it and no click is
        // emitted.
        QCOMPARE(chip->releases, 1);
        QVERIFY(!p.enhancer.isDragging());

        // The next plain click is a click again.
        mouse(QEvent::MouseButtonPress, chip, start, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, chip, start, Qt::NoButton);
        // Drag state was cleared on release, so a plain press and release clicks again.
        QCOMPARE(clicked.count(), 2);
    }

    void clickableWidgetsShowTheHand()
    {
        InputEnhancer enhancer;
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("ok"), &window);
        auto* field = new QLineEdit(&window);
        auto* plain = new QLabel(QStringLiteral("text"), &window);
        auto* styled = new QPushButton(QStringLiteral("own"), &window);
        styled->setCursor(Qt::CrossCursor);
        window.show();
        // Buttons get the pointing hand. A line edit keeps its I-beam, a label keeps the arrow,
        // and a cursor the widget set itself is left alone.
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(field->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(plain->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(styled->cursor().shape(), Qt::CrossCursor);
    }

    void answersGivenInAdvanceNeedNoDialog()
    {
        QWidget window;
        DialogHost host(&window);
        std::optional<bool> answer;
        DialogHost::setNextAnswer(true);
        confirmAction({ QStringLiteral("Supprimer ?") }, [&](bool confirmed) { answer = confirmed; });
        // A preset answer is used at once: the callback runs before confirmAction returns and no
        // dialog is shown.
        QCOMPARE(answer, std::optional<bool>(true));
        QVERIFY(!host.isShowing());

        DialogHost::setNextAnswer(false);
        confirmAction({ QStringLiteral("Supprimer ?") }, [&](bool confirmed) { answer = confirmed; });
        QCOMPARE(answer, std::optional<bool>(false));

        bool noticed = false;
        DialogHost::setNextAnswer(true);
        // notify uses a preset answer too, and calls back without showing anything.
        notify({ QStringLiteral("Terminé") }, [&] { noticed = true; });
        QVERIFY(noticed);

        // One answer serves one request: the next one is asked for real.
        answer.reset();
        confirmAction({ QStringLiteral("Supprimer ?") }, [&](bool confirmed) { answer = confirmed; });
        QVERIFY(host.isShowing());
        // Once the preset answer is used up, the request shows a dialog and waits for the user.
        QVERIFY(!answer);
    }

    void dialogsOpenOneAtATimeAndAnswer()
    {
        QWidget window;
        window.resize(800, 600);
        DialogHost host(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QList<QString> answers;
        confirmAction(
            { QStringLiteral("Supprimer le produit ?"), QStringLiteral("Action définitive") }, [&](bool confirmed) {
                answers.append(confirmed ? QStringLiteral("first:yes") : QStringLiteral("first:no"));
            });
        ConfirmOptions gentle { QStringLiteral("Continuer ?") };
        // A non-danger confirmation with its own confirm text, to check that options reach the
        // buttons.
        gentle.danger = false;
        gentle.confirmText = QStringLiteral("Oui");
        confirmAction(gentle, [&](bool confirmed) {
            answers.append(confirmed ? QStringLiteral("second:yes") : QStringLiteral("second:no"));
        });
        notify({ QStringLiteral("Enregistré") }, [&] { answers.append(QStringLiteral("notice")); });
        // The first confirmation shows at once; the second confirmation and the notice wait their
        // turn.
        QVERIFY(host.modal()->isVisible());
        QCOMPARE(host.waitingCount(), 2);

        auto* confirm = host.modal()->findChild<Button*>(QStringLiteral("dialogConfirm"));
        auto* cancel = host.modal()->findChild<Button*>(QStringLiteral("dialogCancel"));
        QCOMPARE(host.modal()->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
            QStringLiteral("Supprimer le produit ?"));
        QCOMPARE(host.modal()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
            QStringLiteral("Action définitive"));
        QCOMPARE(confirm->title(), text(Language::Arabic, "message449"));
        QCOMPARE(cancel->title(), text(Language::Arabic, "message044"));
        // With default options, the translated texts are used and the confirm button takes the
        // Danger variant.
        QCOMPARE(confirm->variant(), Button::Variant::Danger);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QCOMPARE(answers, QList<QString> { QStringLiteral("first:yes") });

        // The next one opens once the click is over; Escape counts as cancel.
        QTRY_VERIFY(host.modal()->isVisible() && host.isShowing());
        confirm = host.modal()->findChild<Button*>(QStringLiteral("dialogConfirm"));
        QCOMPARE(confirm->title(), QStringLiteral("Oui"));
        QCOMPARE(confirm->variant(), Button::Variant::Primary);
        // Without a message, the dialog builds no message label.
        QVERIFY(!host.modal()->findChild<QLabel*>(QStringLiteral("dialogMessage")));
        QTest::keyClick(host.modal(), Qt::Key_Escape);
        // Escape answers the waiting confirmation with false.
        QCOMPARE(answers.last(), QStringLiteral("second:no"));

        QTRY_VERIFY(host.isShowing());
        auto* ok = host.modal()->findChild<Button*>(QStringLiteral("dialogOk"));
        QVERIFY(ok);
        QCOMPARE(ok->title(), text(Language::Arabic, "message450"));
        // A notice has only an OK button and no cancel.
        QVERIFY(!host.modal()->findChild<Button*>(QStringLiteral("dialogCancel")));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(answers.last(), QStringLiteral("notice"));
        QVERIFY(!host.isShowing());
        // With the queue empty, the host shows nothing and the modal is hidden.
        QVERIFY(!host.modal()->isVisible());
    }

    void withoutAnyWindowConfirmationGivesFalse()
    {
        // No DialogHost is alive at this point.
        QVERIFY(!DialogHost::current());
        std::optional<bool> answer;
        confirmAction({ QStringLiteral("Supprimer ?") }, [&](bool confirmed) { answer = confirmed; });
        // With no host, a confirmation is answered false at once, so callers never wait forever.
        QCOMPARE(answer, std::optional<bool>(false));
    }

    void languageSwitchRetranslatesAndMirrorsLive()
    {
        Installation app;
        app.window->show();
        app.window->start();
        // start leads to the main frame, which is polled until it shows.
        QTRY_VERIFY(app.window->isMainFrameShown());
        MainFrame* frame = app.window->mainFrame();
        NavigationShell* shell = frame->navigation();
        shell->screens().add({ QStringLiteral("/settings"), QStringLiteral("message101"),
            [](QWidget* parent) { return dummyScreen(QStringLiteral("/settings"), parent); } });
        PillTabBar* bar = shell->tabBar();
        QCOMPARE(bar->button(Router::Tab::Index)->text(), text(Language::Arabic, "message443"));
        QCOMPARE(bar->button(Router::Tab::More)->text(), text(Language::Arabic, "navigation.more"));

        shell->router().openTab(Router::Tab::More);
        MoreCard* card = shell->findChild<MoreScreen*>()->card(QStringLiteral("/settings"));
        // In Arabic, a More card's forward chevron points left.
        QCOMPARE(card->chevron(), Icons::Glyph::ChevronLeft);
        std::optional<bool> answer;
        // A dialog stays open through the switch, so its buttons' retranslation can be checked;
        // the cancel pointer is kept to show the same button is updated and still answers.
        confirmAction({ QStringLiteral("?") }, [&](bool confirmed) { answer = confirmed; });
        auto* cancel = frame->dialogs()->modal()->findChild<Button*>(QStringLiteral("dialogCancel"));

        // setLanguage saves through a future. The switch is checked once saving has finished and
        // the bar has turned left-to-right.
        const QFuture<void> saved = app.preferences.setLanguage(QStringLiteral("fr"));
        QTRY_VERIFY(saved.isFinished());
        QTRY_COMPARE(bar->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(bar->button(Router::Tab::Index)->text(), text(Language::French, "message443"));
        QCOMPARE(bar->button(Router::Tab::Pos)->text(), text(Language::French, "message444"));
        QCOMPARE(bar->button(Router::Tab::More)->text(), text(Language::French, "navigation.more"));
        QCOMPARE(shell->currentHeader()->title(), text(Language::French, "navigation.more"));
        QCOMPARE(shell->currentHeader()->storeNameText(), text(Language::French, "message004"));
        QCOMPARE(card->title(), text(Language::French, "message101"));
        QCOMPARE(card->chevron(), Icons::Glyph::ChevronRight);
        // In left-to-right, More is the last tab at the right end, so the bubble's centre moves
        // past three quarters of the bar.
        QTRY_VERIFY(bar->bubbleRect().center().x() > bar->width() * 3 / 4); // More is now at the right end
        QCOMPARE(cancel->title(), text(Language::French, "message044"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Cancel, retranslated, still answers the confirmation started before the switch with
        // false.
        QCOMPARE(answer, std::optional<bool>(false));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
