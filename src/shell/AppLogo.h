#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;

// The program's mark, drawn rather than loaded so it stays sharp at any size: a green tile
// holding a white weather vane over a counter line.
class AppLogo : public QWidget
{
    Q_OBJECT
public:
    explicit AppLogo(int size, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The mark drawn in a square of side `size` at the painter's origin.
    static void paint(QPainter& painter, qreal size);
    // The window icon, at the sizes task bars ask for.
    static QIcon icon();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
};
