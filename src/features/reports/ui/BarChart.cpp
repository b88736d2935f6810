/*
 * Draws labelled values as horizontal bar rows. columns() measures the widest label, capped at
 * 150, and the widest value text, then turns the width left over into pixels per chart unit. The
 * label, bar and value rectangles of each row are derived from that measurement and mirrored for
 * right-to-left layouts, and paintEvent draws them. A theme change repaints the chart, while a
 * direction or language change also updates its geometry.
 */
#include "features/reports/ui/BarChart.h"

#include "app/CurrencyFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal kBarThickness = 18;
constexpr qreal kBarGap = 8;
constexpr qreal kLabelColumnLimit = 150;

} // namespace

BarChart::BarChart(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("barChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // qOverload picks the no-argument update(), so theme colours apply on the next paint.
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void BarChart::setItems(const QList<Item>& items)
{
    m_items = items;
    // updateGeometry is needed because the height hint grows with the item count.
    updateGeometry();
    update();
}

QString BarChart::shownLabel(const QString& label)
{
    if (label.size() <= longestLabel)
        return label;
    // Keeps longestLabel − 1 characters plus U+2026, so a shortened label is exactly longestLabel
    // long. For example, a 20-character label shows 13 characters and the ellipsis.
    return label.left(longestLabel - 1) + QChar(0x2026);
}

double BarChart::barLength(double value, double largest)
{
    // For example, value 50 with largest 200 gives 30, and value 0 gives 2. A largest of 0.5 is
    // taken as 1, so a value of 0.5 gives 60.
    return std::max(shortestLength, value / std::max(1.0, largest) * fullLength);
}

double BarChart::largest() const
{
    double most = 0;
    for (const Item& item : m_items)
        most = std::max(most, item.value);
    return most;
}

QString BarChart::emptyText() const
{
    return m_items.isEmpty() ? t(QStringLiteral("reports.noStock")) : QString();
}

QString BarChart::labelText(int index) const
{
    return shownLabel(m_items.value(index).label);
}

QString BarChart::valueText(int index) const
{
    return formatCompactCurrency(m_items.value(index).value);
}

BarChart::Columns BarChart::columns() const
{
    const QFontMetricsF metrics(Theme::font(Theme::TextStyle::Caption));
    // unit starts at 1, so with no items only the minimum of one pixel per unit applies.
    Columns c { 0, 0, 1 };
    for (int i = 0; i < m_items.size(); ++i) {
        c.labelWidth = std::max(c.labelWidth, metrics.horizontalAdvance(labelText(i)));
        c.valueWidth = std::max(c.valueWidth, metrics.horizontalAdvance(valueText(i)));
    }
    c.labelWidth = std::min(c.labelWidth, kLabelColumnLimit);
    // The room is the width minus both text columns and two gaps, divided over fullLength, and
    // never below 1 px per unit. For example, width 400, label 100 and value 60 leave 224, which
    // is about 1.87 px per unit.
    const qreal room = width() - c.labelWidth - c.valueWidth - 2 * kBarGap;
    c.unit = std::max<qreal>(1, room / fullLength);
    return c;
}

QRectF BarChart::labelRect(int index) const
{
    const Columns c = columns();
    const qreal top = index * rowPitch;
    // In right-to-left layouts the label column sits flush against the right edge.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - c.labelWidth : 0;
    return QRectF(x, top, c.labelWidth, rowPitch);
}

QRectF BarChart::barRect(int index) const
{
    const Columns c = columns();
    const qreal length = barLength(m_items.value(index).value, largest()) * c.unit;
    // Centres the bar vertically in its row: (38 − 18) / 2 = 10 px from the row's top.
    const qreal top = index * rowPitch + (rowPitch - kBarThickness) / 2;
    if (layoutDirection() == Qt::RightToLeft) {
        // In right-to-left layouts the bar's right end sits one gap left of the label column, and
        // the bar grows leftwards.
        const qreal end = width() - c.labelWidth - kBarGap;
        return QRectF(end - length, top, length, kBarThickness);
    }
    return QRectF(c.labelWidth + kBarGap, top, length, kBarThickness);
}

QRectF BarChart::valueRect(int index) const
{
    const Columns c = columns();
    // The value follows the bar's far end plus a gap, so it moves with the bar's length rather
    // than sitting in a fixed column.
    const QRectF bar = barRect(index);
    const qreal top = index * rowPitch;
    if (layoutDirection() == Qt::RightToLeft)
        return QRectF(bar.left() - kBarGap - c.valueWidth, top, c.valueWidth, rowPitch);
    return QRectF(bar.right() + kBarGap, top, c.valueWidth, rowPitch);
}

QSize BarChart::sizeHint() const
{
    // With no items, the hint is one row tall, enough for the centred empty text.
    if (m_items.isEmpty())
        return QSize(200, rowPitch);
    // The width hint is 150 + 120 + 100 = 370, and the height is rows × rowPitch.
    return QSize(int(kLabelColumnLimit + fullLength + 100), int(m_items.size()) * rowPitch);
}

QSize BarChart::minimumSizeHint() const
{
    // A zero minimum width lets the chart shrink, while the minimum height still keeps every row.
    return QSize(0, sizeHint().height());
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& colors = Theme::current().colors();
    painter.setFont(Theme::font(Theme::TextStyle::Caption));
    // With no items, only emptyText is drawn, centred, and painting stops there.
    if (m_items.isEmpty()) {
        painter.setPen(colors.textMuted);
        painter.drawText(rect(), Qt::AlignCenter, emptyText());
        return;
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment labelAlign = Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment valueAlign = Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    for (int i = 0; i < m_items.size(); ++i) {
        painter.setPen(colors.textSecondary);
        painter.drawText(labelRect(i), labelAlign, ownDirectionIsolated(labelText(i)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.primary);
        painter.drawRoundedRect(barRect(i), Theme::Radius::xs, Theme::Radius::xs);
        painter.setPen(colors.textPrimary);
        painter.drawText(valueRect(i), valueAlign, valueText(i));
    }
}

void BarChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A direction change mirrors the rectangles, and a language change can change the texts and so
    // the column widths.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange) {
        updateGeometry();
        update();
    }
}
