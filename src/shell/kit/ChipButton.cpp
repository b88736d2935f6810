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

QSize ChipButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text()) + 2 * Theme::Spacing::md, 34 };
}

QSize ChipButton::minimumSizeHint() const
{
    const QSize full = sizeHint();
    return { std::min(full.width(), 56), full.height() };
}

void ChipButton::paintEvent(QPaintEvent*)
{
    const Theme::Colors& c = Theme::current().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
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
    painter.drawText(
        textBox, Qt::AlignCenter, QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(textBox.width())));
}
