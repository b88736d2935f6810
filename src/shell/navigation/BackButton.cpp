/*
 * Paints a custom back button: a hover or pressed background, the focus ring, a direction-aware
 * chevron and the translated word. sizeHint and paintEvent use the same padding, chevron size and
 * gap, so the measured width matches what is drawn. retranslate updates the text, the accessible
 * name and the geometry, so the header's layout measures the new word.
 */
#include "shell/navigation/BackButton.h"

#include "app/Translator.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int chevronSize = 20;
constexpr int gap = 2;
constexpr int buttonPaddingX = Theme::Spacing::sm;

} // namespace

BackButton::BackButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("headerBack"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFont(Theme::font(Theme::TextStyle::Body, 600));
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    retranslate();
}

Icons::Glyph BackButton::chevron() const
{
    return Icons::chevronBack(layoutDirection());
}

QSize BackButton::sizeHint() const
{
    // Width is padding, chevron, gap, text, padding: if sm were 8 and the word 40 px wide, 8 + 20
    // + 2 + 40 + 8 = 78. Height is the taller of chevron and text line plus sm above and below.
    return { buttonPaddingX + chevronSize + gap + fontMetrics().horizontalAdvance(text()) + buttonPaddingX,
        qMax(chevronSize, fontMetrics().height()) + 2 * Theme::Spacing::sm };
}

void BackButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // Pressed takes precedence over hover when both hold.
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? c.surfaceSecondary : c.primaryBackground);
        painter.drawRoundedRect(QRectF(rect()), Theme::Radius::sm, Theme::Radius::sm);
    }

    // Chevron at the line's start, the word after it, both mirrored as a whole in right-to-left.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // visualRect mirrors each left-to-right box inside rect() when the direction is right-to-left,
    // so the chevron then sits at the right edge and the word to its left.
    const QRect chevronBox = QStyle::visualRect(
        layoutDirection(), rect(), QRect(buttonPaddingX, (height() - chevronSize) / 2, chevronSize, chevronSize));
    const QRect textBox = QStyle::visualRect(
        layoutDirection(), rect(), QRect(buttonPaddingX + chevronSize + gap, 0, textWidth, height()));
    FocusRing::paintFor(this, painter, QRectF(rect()), Theme::Radius::sm);
    Icons::paint(painter, chevron(), chevronBox, c.primary);
    painter.setPen(c.primary);
    // The box is exactly as wide as the text, so centring it inside the box only centres it
    // vertically in effect.
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignHCenter, text());
}

void BackButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        // Repaints so the mirrored boxes and the reversed chevron take effect.
        update();
    }
}

void BackButton::retranslate()
{
    setText(t(QStringLiteral("navigation.back")));
    setAccessibleName(text());
    // The word's width changes with the language; updateGeometry makes the layout ask for the new
    // sizeHint.
    updateGeometry();
    update();
}
