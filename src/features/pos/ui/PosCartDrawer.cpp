/*
 * Draws a bottom sheet whose height depends on its parent's height. place sets the geometry and
 * remembers whether the scan panel is open; setExpanded flips the state and places again. A press
 * in the top handleHeight pixels starts tracking, moves past dragStart resize the sheet as the
 * pointer moves, and the release snaps it to the collapsed or expanded height. Content is inserted
 * above the checkout button.
 */
#include "features/pos/ui/PosCartDrawer.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

PosCartDrawer::PosCartDrawer(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_checkout(new Button(QString(), Button::Variant::Primary, this))
{
    setObjectName(QStringLiteral("posCartDrawer"));
    // A top margin equal to handleHeight keeps the handle strip free of children, so presses there
    // reach this widget's mouse handlers.
    m_layout->setContentsMargins(Theme::Spacing::sm, handleHeight, Theme::Spacing::sm, Theme::Spacing::sm);
    m_layout->setSpacing(Theme::Spacing::sm);
    m_layout->addWidget(m_checkout);
    m_checkout->setObjectName(QStringLiteral("posCheckoutButton"));
    connect(m_checkout, &QAbstractButton::clicked, this, &PosCartDrawer::checkoutRequested);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    retranslate();
}

void PosCartDrawer::setContent(QWidget* content)
{
    m_layout->insertWidget(0, content, 1);
}

int PosCartDrawer::collapsedHeight(int screenHeight, bool scanOpen)
{
    if (scanOpen)
        return std::min(250, std::max(210, int(0.3 * screenHeight)));
    return std::min(320, std::max(210, int(0.38 * screenHeight)));
}

int PosCartDrawer::expandedHeight(int screenHeight) const
{
    return int(0.7 * screenHeight);
}

void PosCartDrawer::setExpanded(bool expanded)
{
    m_expanded = expanded;
    place(m_scanOpen);
}

void PosCartDrawer::place(bool scanOpen)
{
    m_scanOpen = scanOpen;
    // Without a parent there is no height to measure, but the scan flag is still kept for the next
    // call.
    if (!parentWidget())
        return;
    const int screenHeight = parentWidget()->height();
    const int h = m_expanded ? expandedHeight(screenHeight) : collapsedHeight(screenHeight, scanOpen);
    setGeometry(0, screenHeight - h, parentWidget()->width(), h);
    // Raising keeps the sheet above sibling widgets that share its parent's area.
    raise();
}

void PosCartDrawer::paintEvent(QPaintEvent*)
{
    const Theme::Colors& c = Theme::current().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.surface);
    // Extending the bottom by the corner radius pushes the lower rounded corners past the widget's
    // edge, so only the top corners look rounded.
    const QRectF sheet = QRectF(rect()).adjusted(0.5, 0.5, -0.5, Theme::Radius::lg);
    painter.drawRoundedRect(sheet, Theme::Radius::lg, Theme::Radius::lg);
    // The grip in the middle of the handle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.textMuted);
    const QRectF grip(width() / 2.0 - 22, handleHeight / 2.0 - 3, 44, 6);
    painter.drawRoundedRect(grip, 3, 3);
}

void PosCartDrawer::mousePressEvent(QMouseEvent* event)
{
    // Presses below the handle go to the default handling and do not start a drag.
    if (event->position().y() > handleHeight) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressY = int(event->globalPosition().y());
    m_pressHeight = height();
}

void PosCartDrawer::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !parentWidget())
        return;
    const int moved = int(event->globalPosition().y()) - m_pressY;
    // Moves of dragStart (4) pixels or less are ignored until a drag starts; after that every move
    // resizes.
    if (!m_dragging && std::abs(moved) <= dragStart)
        return;
    m_dragging = true;
    const int screenHeight = parentWidget()->height();
    // Dragging up makes moved negative, so the height grows: from a pressed height of 300, moving
    // up 50 gives 350. The result is kept between the bare handle and the expanded height.
    const int h = std::clamp(m_pressHeight - moved, handleHeight, expandedHeight(screenHeight));
    setGeometry(0, screenHeight - h, width(), h);
}

void PosCartDrawer::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    const int moved = int(event->globalPosition().y()) - m_pressY;
    // A release within 5 pixels of the press is a tap. It collapses when the sheet stands more
    // than 20 pixels above the collapsed height, and expands otherwise. A longer move expands only
    // when it went upward. Either way setExpanded snaps a partly dragged sheet to one of the two
    // heights.
    if (std::abs(moved) < tapLimit) {
        const int collapsed = collapsedHeight(parentWidget() ? parentWidget()->height() : 0, m_scanOpen);
        setExpanded(!(height() > collapsed + 20));
    } else {
        setExpanded(moved < 0);
    }
}

void PosCartDrawer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PosCartDrawer::retranslate()
{
    setToolTip(t(QStringLiteral("pos.dragCart")));
}
