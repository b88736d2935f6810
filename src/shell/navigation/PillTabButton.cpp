#include "shell/navigation/PillTabButton.h"

#include "app/Translator.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int iconLabelGap = 3;

QFont labelFont()
{
    return Theme::font(Theme::TextStyle::Caption, 600);
}

} // namespace

PillTabButton::PillTabButton(NavigationIcons::Glyph glyph, const QString& labelKey, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_labelKey(labelKey)
{
    // Mouse-driven like a navigation rail: taking the window's first focus would leave a ring on
    // the home tab at start.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFont(labelFont());
    retranslate();
}

void PillTabButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void PillTabButton::setIconSize(int size)
{
    m_iconSize = size;
    updateGeometry();
    update();
}

void PillTabButton::retranslate()
{
    setText(t(m_labelKey));
    setAccessibleName(text());
}

QSize PillTabButton::sizeHint() const
{
    return { qMax(m_iconSize, fontMetrics().horizontalAdvance(text())) + 2 * Theme::Spacing::sm,
        m_iconSize + iconLabelGap + fontMetrics().height() };
}

QSize PillTabButton::minimumSizeHint() const
{
    return { m_iconSize, m_iconSize + iconLabelGap + fontMetrics().height() };
}

void PillTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = Theme::current().colors().primaryForeground;
    if (!m_active)
        color.setAlphaF(underMouse() ? 0.85 : 0.62);

    const int contentHeight = m_iconSize + iconLabelGap + fontMetrics().height();
    const qreal top = (height() - contentHeight) / 2.0;
    const QRectF iconBox((width() - m_iconSize) / 2.0, top, m_iconSize, m_iconSize);
    NavigationIcons::paint(painter, m_glyph, iconBox, color);

    painter.setPen(color);
    const QRect textBox(0, int(top) + m_iconSize + iconLabelGap, width(), fontMetrics().height());
    painter.drawText(textBox, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
}

void PillTabButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::EnabledChange)
        update();
}
