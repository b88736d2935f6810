#pragma once

#include <QList>
#include <QWidget>

class MoreCard;
class QGridLayout;
class QLabel;
class Router;
class ScreenRegistry;

// The More tab: one card per secondary screen, in a fixed order, for the screens that are
// registered; two columns in a window at least 720 px wide. The footer shows the logo and
// the program's version.
class MoreScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int twoColumnWidth = 720;

    MoreScreen(ScreenRegistry& screens, Router& router, QWidget* parent = nullptr);

    // The paths of the cards shown, in order.
    QStringList paths() const;
    MoreCard* card(const QString& path) const;
    int columnCount() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void arrange();

    ScreenRegistry& m_screens;
    Router& m_router;
    QWidget* m_content;
    QGridLayout* m_grid;
    QList<QPair<QString, MoreCard*>> m_cards;
    int m_columns = 1;
};
