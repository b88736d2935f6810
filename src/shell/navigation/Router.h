#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The window's history of screens, each addressed by a path. The first entry is the home tab.
// Every entry has an id of its own, so the same path pushed twice gives two screens.
class Router : public QObject
{
    Q_OBJECT
public:
    enum class Tab
    {
        Index,
        Pos,
        Products,
        More
    };

    struct Entry
    {
        quint64 id;
        QString path;
    };

    explicit Router(QObject* parent = nullptr);

    QString currentPath() const { return m_entries.constLast().path; }
    const Entry& currentEntry() const { return m_entries.constLast(); }
    const QList<Entry>& entries() const { return m_entries; }
    bool canGoBack() const { return m_entries.size() > 1; }
    Tab activeTab() const { return m_activeTab; }

    // Pushing the path already shown does nothing, so a double click opens one screen.
    void push(const QString& path);
    void replace(const QString& path);
    // False when there is nothing to go back to.
    bool back();
    // The header's back: back in the history, or the More tab in place of this screen.
    void backOrMore();
    // A tab button: pushes the tab's path unless that tab is already the active one.
    void openTab(Tab tab);

    static QString tabPath(Tab tab);
    static QString tabName(Tab tab);
    static bool isTabPath(const QString& path);
    // The tab a path selects by its last segment, or nothing when it keeps the previous one.
    static std::optional<Tab> tabFor(const QString& path);

signals:
    void pathChanged(const QString& path);
    void activeTabChanged(Router::Tab tab);

private:
    static QString normalized(const QString& path);
    void changed();

    QList<Entry> m_entries;
    quint64 m_nextId = 1;
    Tab m_activeTab = Tab::Index;
};
