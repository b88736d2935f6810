/*
 * Paints one tab as an icon centred above an elided label in the theme's foreground colour, dimmed
 * when inactive and dimmed less under the mouse. Its label, accessible name and tooltip come from
 * a translation key. They are rebuilt on a language change or when the bar sets the shortcut text.
 * The button never takes focus itself; the owning bar sets its focus policy, and Enter or Return
 * then clicks it, with other keys left to QAbstractButton.
 */
#include "shell/navigation/PillTabButton.h"

#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Pixels between the icon and the label's line. The size hints and paintEvent both use it, so they
// agree.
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
    // The bar decides which of its tabs Tab stops at; a click does not take the focus from the
    // screen.
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint when the mouse enters and leaves, which the hover alpha in paintEvent
    // needs.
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

void PillTabButton::setShortcutText(const QString& keys)
{
    m_shortcutText = keys;
    retranslate();
}

void PillTabButton::retranslate()
{
    setText(t(m_labelKey));
    // The accessible name follows the translated label, so it changes with the language.
    setAccessibleName(text());
    // The keys read left to right inside either language.
    setToolTip(m_shortcutText.isEmpty() ? text()
                                        : t(QStringLiteral("navigation.tabShortcut"),
                                            { { QStringLiteral("label"), text() },
                                                { QStringLiteral("keys"), leftToRightIsolated(m_shortcutText) } }));
}

QSize PillTabButton::sizeHint() const
{
    // The width is the wider of icon and label plus sm spacing on each side; the height stacks the
    // icon, the gap and one text line.
    return { qMax(m_iconSize, fontMetrics().horizontalAdvance(text())) + 2 * Theme::Spacing::sm,
        m_iconSize + iconLabelGap + fontMetrics().height() };
}

QSize PillTabButton::minimumSizeHint() const
{
    // The minimum drops the label and padding from the width, because paintEvent elides a label
    // that does not fit.
    return { m_iconSize, m_iconSize + iconLabelGap + fontMetrics().height() };
}

void PillTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = Theme::current().colors().primaryForeground;
    // When inactive, the colour is at 85 % opacity under the mouse and 62 % otherwise; the active
    // tab keeps full colour.
    if (!m_active)
        color.setAlphaF(underMouse() ? 0.85 : 0.62);

    const int contentHeight = m_iconSize + iconLabelGap + fontMetrics().height();
    // Centres icon and label as one block. With a 22 px icon, a 16 px line and a 56 px button, top
    // = (56 − 41) / 2 = 7.5.
    const qreal top = (height() - contentHeight) / 2.0;
    const QRectF iconBox((width() - m_iconSize) / 2.0, top, m_iconSize, m_iconSize);
    NavigationIcons::paint(painter, m_glyph, iconBox, color);

    // Inset from the bar's edge so that it reads apart from the bubble.
    FocusRing::paintFor(this, painter, QRectF(rect()).adjusted(2, 2, -2, -2), (height() - 4) / 2.0);

    painter.setPen(color);
    const QRect textBox(0, int(top) + m_iconSize + iconLabelGap, width(), fontMetrics().height());
    // The label is elided at the end to the width less 4 px, so a long translation stays inside
    // the slot.
    painter.drawText(textBox, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
}

void PillTabButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Auto-repeat is ignored, so holding Enter clicks once. The press is accepted either way,
        // so it does not reach the parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PillTabButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::EnabledChange)
        update();
}
