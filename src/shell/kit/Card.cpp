/*
 * Paints the card's rounded surface and border from the current theme at each repaint, so a theme
 * change needs only a repaint. Children go into the padded vertical layout that the constructor
 * builds.
 */
#include "shell/kit/Card.h"

#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

Card::Card(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    const int padding = Theme::Spacing::md;
    m_layout->setContentsMargins(padding, padding, padding, padding);
    // The sm gap separates stacked children, inside the md padding.
    m_layout->setSpacing(Theme::Spacing::sm);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void Card::addWidget(QWidget* widget)
{
    m_layout->addWidget(widget);
}

void Card::setBorderColor(Theme::ColorName color)
{
    m_border = color;
    update();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // Half-pixel inset: the 1-pixel border lands on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // m_border is a member of Theme::Colors, resolved against the current theme on each paint, so
    // a theme switch changes the border too.
    painter.setPen(QPen(c.*m_border, 1));
    painter.setBrush(c.surface);
    painter.drawRoundedRect(box, Theme::Radius::md, Theme::Radius::md);
}

void Card::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}
