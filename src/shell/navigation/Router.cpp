/*
 * Keeps a stack of history entries that is never empty, with the last entry as the current screen.
 * The active tab is derived from the current path's last segment. push, replace and back change
 * the stack and then call changed. changed updates the active tab when the path names one and
 * emits pathChanged each time. Paths are normalized before they are stored, and each stored entry
 * takes the next id.
 */
#include "shell/navigation/Router.h"

#include <array>

namespace {

struct TabInfo
{
    Router::Tab tab;
    const char16_t* name;
    const char16_t* path;
};

// infoFor indexes this by the tab's numeric value, so the entries stay in enum order.
constexpr std::array<TabInfo, 4> tabs { {
    { Router::Tab::Index, u"index", u"/" },
    { Router::Tab::Pos, u"pos", u"/pos" },
    { Router::Tab::Products, u"products", u"/products" },
    { Router::Tab::More, u"more", u"/more" },
} };

const TabInfo& infoFor(Router::Tab tab)
{
    return tabs[static_cast<size_t>(tab)];
}

} // namespace

Router::Router(QObject* parent)
    : QObject(parent)
{
    // The home entry makes the stack non-empty from the start; back never removes the last entry.
    m_entries.append({ m_nextId++, QStringLiteral("/") });
}

void Router::push(const QString& path)
{
    const QString target = normalized(path);
    // The comparison uses the normalized path, so pushing "pos/" while on "/pos" also does
    // nothing.
    if (target == currentPath())
        return;
    m_entries.append({ m_nextId++, target });
    changed();
}

void Router::replace(const QString& path)
{
    // The current entry gets a new id, so it counts as a new screen even for the same path.
    m_entries.last() = { m_nextId++, normalized(path) };
    changed();
}

bool Router::back()
{
    if (!canGoBack())
        return false;
    m_entries.removeLast();
    changed();
    return true;
}

void Router::backOrMore()
{
    // With only one entry left, the current screen is replaced by the More tab.
    if (!back())
        replace(tabPath(Tab::More));
}

void Router::openTab(Tab tab)
{
    // The comparison uses the router's active tab, not the path. On a sub-screen that kept that
    // tab, pressing its button does nothing.
    if (tab == m_activeTab)
        return;
    push(tabPath(tab));
}

QString Router::tabPath(Tab tab)
{
    return QString::fromUtf16(infoFor(tab).path);
}

QString Router::tabName(Tab tab)
{
    return QString::fromUtf16(infoFor(tab).name);
}

bool Router::isTabPath(const QString& path)
{
    for (const TabInfo& info : tabs)
        if (path == QString::fromUtf16(info.path))
            return true;
    return false;
}

std::optional<Router::Tab> Router::tabFor(const QString& path)
{
    // "/pos/" gives "pos". "/" gives an empty segment and selects Index. "/pos/receipt" gives
    // "receipt", which matches no tab, so the previous tab stays.
    QString last = path.section(u'/', -1, -1, QString::SectionSkipEmpty);
    if (last.isEmpty() || last == QLatin1String("(tabs)"))
        return Tab::Index;
    for (const TabInfo& info : tabs)
        if (last == QString::fromUtf16(info.name))
            return info.tab;
    return std::nullopt;
}

QString Router::normalized(const QString& path)
{
    // "  pos/ " becomes "/pos"; "///" stops at "/" because the loop keeps one character.
    QString clean = path.trimmed();
    if (!clean.startsWith(u'/'))
        clean.prepend(u'/');
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    // The desktop host's sign-in landing has no screen of its own.
    if (clean == QLatin1String("/windows-auth"))
        return QStringLiteral("/");
    return clean;
}

void Router::changed()
{
    const std::optional<Tab> tab = tabFor(currentPath());
    if (tab && *tab != m_activeTab) {
        m_activeTab = *tab;
        emit activeTabChanged(m_activeTab);
    }
    emit pathChanged(currentPath());
}
