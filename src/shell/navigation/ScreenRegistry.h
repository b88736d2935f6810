#pragma once

#include "shell/theme/Theme.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Which screen each path shows. Features add their screens here; the navigation builds one
// screen per history entry through the factory and gives it the shared header unless the
// screen draws its own.
class ScreenRegistry : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    enum class Header
    {
        Shared,
        Own
    };

    struct Screen
    {
        QString path;
        QString titleKey;
        Factory factory;
        Header header = Header::Shared;
        // The column the screen lays its content in; the shared header follows it.
        Theme::ContentColumn column = Theme::ContentColumn::form;
    };

    explicit ScreenRegistry(QObject* parent = nullptr);

    // A screen added for a path already present takes its place.
    void add(const Screen& screen);
    bool contains(const QString& path) const;
    // Null when nothing is registered for the path.
    const Screen* find(const QString& path) const;
    QStringList paths() const;

signals:
    void screenAdded(const QString& path);

private:
    QList<Screen> m_screens;
};
