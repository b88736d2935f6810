#pragma once

#include <QObject>

// Announces a switch between the light and dark themes, so that widgets drawing from
// Theme::current() repaint at once.
class ThemeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void themeChanged();
};
