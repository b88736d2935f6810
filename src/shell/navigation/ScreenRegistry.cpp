/*
 * Stores screens in the order they were added and finds them by exact path with a linear scan. add
 * overwrites each entry with the same path in place, keeping its position, and emits screenAdded
 * whether the path was new or replaced.
 */
#include "shell/navigation/ScreenRegistry.h"

#include <QStringList>

ScreenRegistry::ScreenRegistry(QObject* parent)
    : QObject(parent)
{
}

void ScreenRegistry::add(const Screen& screen)
{
    bool replaced = false;
    for (Screen& existing : m_screens) {
        if (existing.path == screen.path) {
            existing = screen;
            replaced = true;
        }
    }
    if (!replaced)
        m_screens.append(screen);
    emit screenAdded(screen.path);
}

bool ScreenRegistry::contains(const QString& path) const
{
    return find(path) != nullptr;
}

const ScreenRegistry::Screen* ScreenRegistry::find(const QString& path) const
{
    for (const Screen& screen : m_screens)
        if (screen.path == path)
            return &screen;
    return nullptr;
}

QStringList ScreenRegistry::paths() const
{
    QStringList paths;
    for (const Screen& screen : m_screens)
        paths.append(screen.path);
    return paths;
}
