/*
 * Paints a checkable pill button itself. shownText fits the label into the width left after
 * padding and shortens only the text before the kept part; sizeHint and minimumSizeHint work from
 * the same font metrics. Checked, alert, hover and focus state pick the colours at paint time, and
 * a theme change only repaints.
 */
#include "shell/kit/ChipButton.h"

#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QPainter>

ChipButton::ChipButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::font(Theme::TextStyle::Caption, QFont::DemiBold));
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void ChipButton::setAlert(bool alert)
{
    m_alert = alert;
    update();
}

void ChipButton::setKeptText(const QString& kept)
{
    m_kept = kept;
    updateGeometry();
    update();
}

QString ChipButton::fullText() const
{
    return m_kept.isEmpty() ? text() : text() + u' ' + m_kept;
}

QString ChipButton::shownText() const
{
    const QFontMetrics metrics(font());
    // The room is the width less the sm inset on each side and the 1-pixel outline inset on each
    // side, the same box paintEvent draws text into.
    const int room = width() - 2 * Theme::Spacing::sm - 2;
    if (m_kept.isEmpty())
        return metrics.elidedText(text(), Qt::ElideRight, room);
    const int keptWidth = metrics.horizontalAdvance(u' ' + m_kept);
    // The kept part is measured with its leading space and reserved first; the text gets what
    // remains, never a negative width, so on a very narrow chip the text may shrink away while the
    // kept part stays whole.
    return metrics.elidedText(text(), Qt::ElideRight, std::max(0, room - keptWidth)) + u' ' + m_kept;
}

QSize ChipButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(fullText()) + 2 * Theme::Spacing::md, 34 };
}

QSize ChipButton::minimumSizeHint() const
{
    const QSize full = sizeHint();
    const int kept = m_kept.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(u' ' + m_kept);
    // Example: with a 20-pixel kept part, a chip whose full width is 120 may shrink to 76, while
    // one only 60 wide stays at 60.
    return { std::min(full.width(), 56 + kept), full.height() };
}

void ChipButton::paintEvent(QPaintEvent*)
{
    const Theme::Colors& c = Theme::current().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Half the height as radius makes both ends full semicircles.
    const qreal radius = box.height() / 2;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.primarySolid);
    } else {
        painter.setPen(QPen(m_alert ? c.danger : c.border, m_alert ? 1.5 : 1));
        painter.setBrush(underMouse() ? c.surfaceSecondary : c.surface);
    }
    painter.drawRoundedRect(box, radius, radius);
    FocusRing::paintFor(this, painter, QRectF(rect()), rect().height() / 2.0);
    painter.setPen(isChecked() ? c.primaryForeground : (m_alert ? c.danger : c.textPrimary));
    painter.setFont(font());
    const QRectF textBox = box.adjusted(Theme::Spacing::sm, 0, -Theme::Spacing::sm, 0);
    painter.drawText(textBox, Qt::AlignCenter, shownText());
}
