/*
 * Paints an overlay over a scroll area's viewport: a fade and a chevron at each horizontal edge
 * past which the strip still has content. Whether there is more content is judged from the
 * horizontal scroll bar's value against its minimum and maximum. The overlay repaints when the bar
 * moves, when its range changes and when the theme changes. An event filter on the viewport keeps
 * the overlay covering the viewport and above children added later, and turns purely vertical
 * wheel turns into sideways scrolling.
 */
#include "shell/kit/ScrollEdgeFade.h"

#include "shell/theme/ThemeNotifier.h"

#include <QAbstractScrollArea>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

ScrollEdgeFade::ScrollEdgeFade(QAbstractScrollArea* area, Theme::ColorName background)
    : QWidget(area->viewport())
    , m_area(area)
    , m_background(background)
{
    // Clicks and wheel events pass through to the strip's contents underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The filter watches the viewport, the widget that actually receives resizes, new children and
    // wheel events.
    area->viewport()->installEventFilter(this);
    QScrollBar* bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::rangeChanged, this, qOverload<>(&QWidget::update));
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    setGeometry(area->viewport()->rect());
    raise();
}

bool ScrollEdgeFade::moreAtStart() const
{
    const QScrollBar* bar = m_area->horizontalScrollBar();
    return bar->value() > bar->minimum();
}

bool ScrollEdgeFade::moreAtEnd() const
{
    const QScrollBar* bar = m_area->horizontalScrollBar();
    return bar->value() < bar->maximum();
}

bool ScrollEdgeFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area->viewport()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(m_area->viewport()->rect());
            raise();
        } else if (event->type() == QEvent::ChildAdded) {
            // A child added later would stack above the overlay and cover the fades.
            raise();
        } else if (event->type() == QEvent::Wheel) {
            QScrollBar* bar = m_area->horizontalScrollBar();
            const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
            // Applies only when the strip can scroll and the turn is purely vertical. A notch of y
            // 120 moves the bar back by 60 and is consumed; horizontal or mixed turns go on
            // unchanged.
            if (bar->maximum() > bar->minimum() && delta.y() != 0 && delta.x() == 0) {
                bar->setValue(bar->value() - delta.y() / 2);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScrollEdgeFade::paintEvent(QPaintEvent*)
{
    const QColor solid = Theme::current().color(m_background);
    QColor clear = solid;
    clear.setAlpha(0);
    // In right-to-left layouts the start is the right edge, so moreAtStart() fades the right side.
    const bool rtl = m_area->layoutDirection() == Qt::RightToLeft;
    QPainter painter(this);
    const auto fade = [&](bool onLeft) {
        const QRectF band
            = onLeft ? QRectF(0, 0, fadeWidth, height()) : QRectF(width() - fadeWidth, 0, fadeWidth, height());
        QLinearGradient gradient(band.left(), 0, band.right(), 0);
        gradient.setColorAt(onLeft ? 0 : 1, solid);
        gradient.setColorAt(onLeft ? 1 : 0, clear);
        painter.fillRect(band, gradient);
        // A chevron too: the cut may fall between two chips, where a fade alone shows nothing.
        const qreal x = onLeft ? band.left() + 6 : band.right() - 6;
        const qreal tip = onLeft ? -4 : 4;
        const qreal middle = height() / 2.0;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::current().colors().textSecondary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(
            QPolygonF { QPointF(x - tip, middle - 6), QPointF(x, middle), QPointF(x - tip, middle + 6) });
    };
    if (moreAtStart())
        fade(!rtl);
    if (moreAtEnd())
        fade(rtl);
}
