/*
 * Paints a 6-pixel rounded track across the widget's width and fills the share done over total,
 * repainting when the theme changes or the values change.
 */
#include "features/exchange/ui/ProgressTrack.h"

#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QPainter>

namespace {
constexpr int trackHeight = 6;
} // namespace

ProgressTrack::ProgressTrack(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void ProgressTrack::setProgress(qsizetype done, qsizetype total)
{
    // Repeated calls with the same values return early and cause no repaint.
    if (done == m_done && total == m_total)
        return;
    m_done = done;
    m_total = total;
    update();
}

QSize ProgressTrack::sizeHint() const
{
    return { 200, trackHeight };
}

void ProgressTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Theme::Colors& c = Theme::current().colors();
    const QRectF track(0, (height() - trackHeight) / 2.0, width(), trackHeight);
    painter.setBrush(c.surfaceSecondary);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    if (m_total <= 0 || m_done <= 0)
        return;
    // The share is capped at 1, so done above total fills the whole track; 30 of 120 fills a
    // quarter.
    const double share = std::min(1.0, double(m_done) / double(m_total));
    QRectF filled = track;
    filled.setWidth(track.width() * share);
    // In right-to-left layouts the fill is moved to end at the right edge, so it grows from the
    // start side.
    if (layoutDirection() == Qt::RightToLeft)
        filled.moveRight(track.right());
    painter.setBrush(c.primary);
    painter.drawRoundedRect(filled, trackHeight / 2.0, trackHeight / 2.0);
}
