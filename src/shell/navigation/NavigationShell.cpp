/*
 * Runs the window's navigation. A QStackedLayout switches between a tabs layer, which stacks the
 * four tab pages above the pill tab bar, and a stack of secondary pages. The Router drives it:
 * each pathChanged calls sync. sync drops pages whose history entries are gone, builds the current
 * page on first need through buildPage and the ScreenRegistry factory, shows it and moves the
 * keyboard focus into it. Tab pages are kept in m_tabs by path; secondary pages are kept in
 * m_entries by entry id, not by path. Store-name and language changes reach built screens through
 * the shell's own signals.
 */
#include "shell/navigation/NavigationShell.h"

#include "app/Translator.h"
#include "shell/HomePlaceholder.h"
#include "shell/kit/EmptyState.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/BackButton.h"
#include "shell/navigation/KeyboardNavigation.h"
#include "shell/navigation/MoreScreen.h"
#include "shell/navigation/PillTabBar.h"
#include "shell/navigation/PillTabButton.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "shell/theme/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

NavigationShell::NavigationShell(QWidget* parent)
    : QWidget(parent)
    , m_router(new Router(this))
    , m_screens(new ScreenRegistry(this))
    , m_layers(new QStackedLayout(this))
    , m_tabsLayer(new QWidget(this))
    , m_tabPages(new QStackedWidget(m_tabsLayer))
    , m_secondaryPages(new QStackedWidget(this))
    , m_tabBar(new PillTabBar(m_tabsLayer))
    , m_barRow(new QHBoxLayout)
{
    setObjectName(QStringLiteral("navigationShell"));
    m_tabBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_barRow->addWidget(m_tabBar);
    auto* tabs = new QVBoxLayout(m_tabsLayer);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    tabs->addWidget(m_tabPages, 1);
    tabs->addLayout(m_barRow);

    m_layers->addWidget(m_tabsLayer);
    m_layers->addWidget(m_secondaryPages);

    connect(m_router, &Router::pathChanged, this, &NavigationShell::sync);
    connect(m_router, &Router::activeTabChanged, m_tabBar, [this](Router::Tab tab) { m_tabBar->setActiveTab(tab); });
    // A click only asks the Router; the bar's highlight is then set by the Router's
    // activeTabChanged, not by the click itself.
    connect(m_tabBar, &PillTabBar::tabClicked, m_router, &Router::openTab);
    connect(m_screens, &ScreenRegistry::screenAdded, this, &NavigationShell::screenAdded);

    // Parented to the shell, so it lives as long as the shell; it filters key presses for the
    // whole application.
    new KeyboardNavigation(this);
    // Registered before the first sync, so the first tab page is built straight from its factory
    // rather than as a placeholder.
    registerTabScreens();
    m_tabBar->setActiveTab(m_router->activeTab(), false);
    sync();
}

QWidget* NavigationShell::currentScreen() const
{
    const Router::Entry& entry = m_router->currentEntry();
    // Tab pages are looked up by path, secondary ones by entry id; value() gives an empty Page,
    // and so nullptr, for a page not built yet.
    return Router::isTabPath(entry.path) ? m_tabs.value(entry.path).screen : m_entries.value(entry.id).screen;
}

AppHeader* NavigationShell::currentHeader() const
{
    const Router::Entry& entry = m_router->currentEntry();
    return Router::isTabPath(entry.path) ? m_tabs.value(entry.path).header : m_entries.value(entry.id).header;
}

bool NavigationShell::isTabBarShown() const
{
    // isVisibleTo(this) asks whether the bar would show if the shell did, so the answer does not
    // depend on the window being shown yet.
    return m_tabBar->isVisibleTo(this) && m_layers->currentWidget() == m_tabsLayer;
}

void NavigationShell::setStoreName(const QString& storeName)
{
    // An unchanged name emits nothing, so connected headers and the home panel are not updated
    // needlessly.
    if (storeName == m_storeName)
        return;
    m_storeName = storeName;
    emit storeNameChanged(storeName);
}

void NavigationShell::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        emit languageChanged();
}

void NavigationShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Wideness follows the window's width, while the margins use this shell's width. For example,
    // a 1200 px shell with md of 16 and a bar limited to 600 px leaves free = 1200 − 32 − 600 =
    // 568, so each side gets 16 + 284 = 300.
    const bool wide = window()->width() >= PillTabBar::wideWindowWidth;
    m_tabBar->setWideWindow(wide);
    // Centred: the side margins take what the bar's width limit leaves over.
    const int free = width() - 2 * Theme::Spacing::md - m_tabBar->maximumWidth();
    const int side = Theme::Spacing::md + (wide && free > 0 ? free / 2 : 0);
    m_barRow->setContentsMargins(side, Theme::Spacing::sm, side, Theme::Spacing::md);
}

void NavigationShell::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape on a secondary screen with no dialog open goes back. Anything else goes
    // to QWidget's handler, which ignores it so the parent can see it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && !Router::isTabPath(m_router->currentPath()) && !KeyboardNavigation::isDialogOpen(window())) {
        event->accept();
        m_router->backOrMore();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NavigationShell::registerTabScreens()
{
    // The home panel already shows the logo and the names, so it has no header of its own.
    m_screens->add({ Router::tabPath(Router::Tab::Index), QString(),
        [this](QWidget* parent) {
            auto* home = new HomePlaceholder(parent);
            // The current name is set at build time, because the signal only reports later
            // changes.
            home->setStoreName(m_storeName);
            connect(this, &NavigationShell::storeNameChanged, home, &HomePlaceholder::setStoreName);
            connect(this, &NavigationShell::languageChanged, home, &HomePlaceholder::retranslate);
            return home;
        },
        ScreenRegistry::Header::Own });
    // Until their own screens land, the sale and product tabs say so.
    const auto soon = [this](QWidget* parent) {
        auto* empty = new EmptyState(t(QStringLiteral("navigation.soon")), QString(), parent);
        connect(this, &NavigationShell::languageChanged, empty,
            [empty] { empty->setTitle(t(QStringLiteral("navigation.soon"))); });
        return empty;
    };
    m_screens->add({ Router::tabPath(Router::Tab::Pos), QStringLiteral("message444"), soon });
    m_screens->add({ Router::tabPath(Router::Tab::Products), QStringLiteral("message445"), soon });
    // Given the list content column so that its shared header can line up with the card column
    // (see buildPage).
    m_screens->add({ Router::tabPath(Router::Tab::More), QStringLiteral("navigation.more"),
        [this](QWidget* parent) { return new MoreScreen(*m_screens, *m_router, parent); },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::list });
}

NavigationShell::Page NavigationShell::buildPage(const QString& path, QWidget* parent)
{
    // Null for a path nothing registered; that case still gets a header and a placeholder below.
    const ScreenRegistry::Screen* screen = m_screens->find(path);
    Page page;
    page.page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Unregistered paths and Shared screens get a header; the back button shows only away from the
    // tab paths.
    if (!screen || screen->header == ScreenRegistry::Header::Shared) {
        auto* header = new AppHeader(page.page);
        header->setBackVisible(!Router::isTabPath(path));
        header->setTitleKey(screen ? screen->titleKey : QString());
        if (screen)
            header->setContentColumn(screen->column.width, screen->column.minMargin);
        header->setStoreName(m_storeName);
        connect(this, &NavigationShell::storeNameChanged, header, &AppHeader::setStoreName);
        connect(header, &AppHeader::backClicked, m_router, &Router::backOrMore);
        layout->addWidget(header);
        page.header = header;
    }

    if (screen) {
        // The factory gets the page as its parent, so the screen is deleted along with its page.
        page.screen = screen->factory(page.page);
    } else {
        // A path nothing registered (a screen still to come): say so, with a way back.
        auto* empty = new EmptyState(t(QStringLiteral("navigation.soon")), QString(), page.page);
        connect(this, &NavigationShell::languageChanged, empty,
            [empty] { empty->setTitle(t(QStringLiteral("navigation.soon"))); });
        page.screen = empty;
    }
    // A stretch of 1 gives the screen all the height below the header.
    layout->addWidget(page.screen, 1);
    return page;
}

void NavigationShell::sync()
{
    // Screens whose entries left the history go; later, since one may still be delivering the
    // click that sent it away.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const quint64 id = it.key();
        const bool kept = std::any_of(m_router->entries().cbegin(), m_router->entries().cend(),
            [id](const Router::Entry& entry) { return entry.id == id; });
        if (kept) {
            ++it;
            continue;
        }
        // page is a QPointer, so a page already destroyed elsewhere is simply forgotten.
        if (it->page) {
            m_secondaryPages->removeWidget(it->page);
            // Hidden at once, because the deferred delete only runs later.
            it->page->hide();
            it->page->deleteLater();
        }
        it = m_entries.erase(it);
    }

    const Router::Entry& entry = m_router->currentEntry();
    if (Router::isTabPath(entry.path)) {
        // operator[] adds an empty Page for a tab not seen yet, which the check below then fills.
        Page& page = m_tabs[entry.path];
        if (!page.page) {
            page = buildPage(entry.path, m_tabPages);
            m_tabPages->addWidget(page.page);
        }
        m_tabPages->setCurrentWidget(page.page);
        m_layers->setCurrentWidget(m_tabsLayer);
        focusScreen(page);
        return;
    }
    // Keyed by entry id: going back to a kept entry shows its same page, with its state, instead
    // of a new one.
    Page& page = m_entries[entry.id];
    if (!page.page) {
        page = buildPage(entry.path, m_secondaryPages);
        m_secondaryPages->addWidget(page.page);
    }
    m_secondaryPages->setCurrentWidget(page.page);
    m_layers->setCurrentWidget(m_secondaryPages);
    focusScreen(page);
}

void NavigationShell::focusScreen(const Page& page)
{
    // The constructor's sync runs before the shell is shown, so it sets no focus.
    if (!page.page || !isVisible())
        return;
    // Qt hands the focus to the page's first control, which is the back button when the page has
    // a header; the screen's own controls come first here.
    QWidget* focus = QApplication::focusWidget();
    // A visible, focusable control inside the screen keeps the focus it already has.
    if (focus && page.screen && page.screen->isAncestorOf(focus) && focus->isVisible()
        && focus->focusPolicy() != Qt::NoFocus)
        return;
    // The screen's first control, past its header; a screen that only shows (home) leaves the
    // keyboard on the tab bar, a secondary one on its back button.
    const auto usable = [](QWidget* widget) {
        // Requires the Tab-focus bit, so controls that take focus only by click are passed over.
        return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
    };
    if (page.screen) {
        QWidget* candidate = page.screen->nextInFocusChain();
        // Walks the focus chain from the screen onward. It stops on returning to the screen, at
        // the chain's end, or after a fixed bound of steps if the chain loops without passing the
        // screen again.
        for (int guard = 0; candidate && candidate != page.screen && guard < 10000; ++guard) {
            // The chain runs through the whole window, so only the screen's descendants count; the
            // header's back button is not one of them.
            if (page.screen->isAncestorOf(candidate) && usable(candidate)) {
                candidate->setFocus(Qt::OtherFocusReason);
                return;
            }
            candidate = candidate->nextInFocusChain();
        }
    }
    if (page.header) {
        // With no usable control in the screen, the back button is used; on a tab path it is
        // hidden, so it is not usable.
        if (BackButton* back = page.header->backButton(); back && usable(back)) {
            back->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Reached for a tab page with nothing usable, such as home: the keyboard goes to the active
    // tab's button.
    if (Router::isTabPath(m_router->currentPath()))
        m_tabBar->button(m_tabBar->activeTab())->setFocus(Qt::OtherFocusReason);
}

void NavigationShell::screenAdded(const QString& path)
{
    // A tab built before its screen was registered is built again with it.
    const auto found = m_tabs.find(path);
    // Only a tab page that was already built is rebuilt. Secondary pages are not in m_tabs and
    // keep what they were built with.
    if (found == m_tabs.end() || !found->page)
        return;
    // Its index and whether it was shown are read before removal, so the new page takes the same
    // place in the stack and stays on screen.
    const int index = m_tabPages->indexOf(found->page);
    const bool shown = m_tabPages->currentWidget() == found->page;
    m_tabPages->removeWidget(found->page);
    found->page->deleteLater();
    *found = buildPage(path, m_tabPages);
    m_tabPages->insertWidget(index, found->page);
    if (shown)
        m_tabPages->setCurrentWidget(found->page);
}
