/*
 * Draws and drives the kit's push button. The constructor wires in the spinner, the accessibility
 * factory and theme repaints, and the padding and colour helpers feed both sizeHint and
 * paintEvent. The loading flag is the state that most methods consult: it hides the label behind
 * the centred spinner, blocks mouse hits, swallows key events and is reported to accessibility as
 * busy. updateSpinner runs after each change of variant, widget size, enabled state or loading, so
 * the spinner's colour, opacity, position and visibility keep up with them.
 */
#include "shell/kit/Button.h"

#include "shell/kit/ButtonAccessible.h"
#include "shell/kit/Spinner.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Also the narrowest label area sizeHint allows, so a button with a short or empty title still has
// room for the spinner.
const int spinnerDiameter = 18;

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Button::Button(const QString& title, QWidget* parent)
    : Button(title, Variant::Primary, parent)
{
}

Button::Button(const QString& title, Variant variant, QWidget* parent)
    : QAbstractButton(parent)
    , m_variant(variant)
    , m_spinner(new Spinner(spinnerDiameter, this))
{
    // Called on every construction, but install() registers the factory only the first time.
    ButtonAccessible::install();
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Without WA_Hover, entering or leaving the button would not repaint it, and the hover shade
    // in paintEvent would lag.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::font(Theme::TextStyle::Body, 600));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_spinner->hide();
    // Colours are looked up in the theme at paint time, so a theme change only needs a repaint.
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    // Sets the spinner's colour and hidden state before the first show; its position is set again
    // on each resize.
    updateSpinner();
}

void Button::setTitle(const QString& title)
{
    setText(title);
    // sizeHint measures the title, so the layout is asked to query it again.
    updateGeometry();
}

void Button::setVariant(Variant variant)
{
    m_variant = variant;
    // The spinner colour follows the variant: primaryForeground on the solid Primary and Danger
    // fills, primary on the others.
    updateSpinner();
    update();
}

void Button::setSize(Size size)
{
    m_size = size;
    updateGeometry();
    update();
}

void Button::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    // Clears any press in progress so the button is not drawn pressed while the spinner shows.
    if (loading)
        setDown(false);
    setCursor(loading ? Qt::BusyCursor : Qt::PointingHandCursor);
    updateSpinner();
    update();
    // Screen readers read busy and disabled from ButtonAccessible::state, so they are told both
    // may have changed.
    notifyAccessibleState();
}

QMargins Button::padding() const
{
    // Horizontal and vertical padding: Small 12 and 8, Large 24 and 16. Medium breaks out to the
    // 16 and 12 below, which is also the value for any other enum value.
    switch (m_size) {
    case Size::Small:
        return { 12, 8, 12, 8 };
    case Size::Large:
        return { 24, 16, 24, 16 };
    case Size::Medium:
        break;
    }
    return { 16, 12, 16, 12 };
}

QSize Button::sizeHint() const
{
    const QMargins p = padding();
    // The style's line height, not the font's: Arabic fonts reserve room for stacked marks
    // that a one-line label never uses.
    const int lineHeight = Theme::metrics(Theme::TextStyle::Body).lineHeight;
    // Rounded up from the fractional advance, so the label is never elided at its own size.
    const int textWidth = qMax(qCeil(QFontMetricsF(font()).horizontalAdvance(text())) + 2, spinnerDiameter);
    // Example at Medium with a label advance of 60.3 px: ceil gives 61, plus 2 gives 63, so the
    // width is 63 + 32 = 95 and the height is the line height plus 24.
    return { textWidth + p.left() + p.right(), lineHeight + p.top() + p.bottom() };
}

QSize Button::minimumSizeHint() const
{
    const QMargins p = padding();
    // The spinner plus horizontal padding: the label may be elided at this width, but the spinner
    // still fits.
    return { spinnerDiameter + p.left() + p.right(), sizeHint().height() };
}

QColor Button::background() const
{
    const Theme::Colors& c = Theme::current().colors();
    switch (m_variant) {
    case Variant::Primary:
        return c.primarySolid;
    case Variant::Secondary:
        return c.surfaceSecondary;
    case Variant::Danger:
        return c.dangerSolid;
    case Variant::Ghost:
        break;
    }
    // Ghost has no fill of its own; only the hover and press shades show.
    return Qt::transparent;
}

QColor Button::foreground() const
{
    const Theme::Colors& c = Theme::current().colors();
    switch (m_variant) {
    case Variant::Primary:
    case Variant::Danger:
        return c.primaryForeground;
    case Variant::Secondary:
        return c.textPrimary;
    case Variant::Ghost:
        break;
    }
    // Ghost sits on whatever is behind it, so its label takes the primary colour.
    return c.primary;
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half opacity for disabled, the same 0.5 that updateSpinner gives the spinner.
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, Theme::Radius::sm, Theme::Radius::sm);
    painter.fillPath(shape, background());

    // Pressed and hovered states darken (or, on the transparent ghost, tint) what is there.
    const bool interactive = isEnabled() && !m_loading;
    if (interactive && (isDown() || underMouse())) {
        // The text colour tints the light Ghost and Secondary backgrounds, and the shadow colour
        // darkens the solid ones: alpha 0.16 when pressed, 0.08 on hover.
        QColor shade = m_variant == Variant::Ghost || m_variant == Variant::Secondary
            ? Theme::current().colors().textPrimary
            : Theme::current().colors().shadow;
        shade.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.fillPath(shape, shade);
    }

    // Painted before the loading return, so a loading button keeps its focus ring.
    FocusRing::paintFor(this, painter, QRectF(rect()), Theme::Radius::sm);

    // While loading, the spinner child widget draws in place of the label.
    if (m_loading)
        return;
    painter.setPen(foreground());
    painter.setFont(font());
    const QMargins p = padding();
    const QRect textBox = rect().adjusted(p.left(), 0, -p.right(), 0);
    // Elided only when the layout squeezes the button below its sizeHint width.
    const QString label = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, label);
}

bool Button::hitButton(const QPoint& pos) const
{
    // Refusing the hit while loading means mouse presses never become clicks, the same rule that
    // ButtonAccessible::doAction keeps.
    return !m_loading && QAbstractButton::hitButton(pos);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    // Accepted rather than ignored, so the key does not travel on to the parent widget while
    // loading.
    if (m_loading) {
        event->accept();
        return;
    }
    // Enter and Return click on press with no release needed, while Space keeps the base class's
    // press-and-release handling. Auto-repeats are accepted but do not click, so holding the key
    // gives one click.
    if (isEnterKey(event->key()) && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Button::keyReleaseEvent(QKeyEvent* event)
{
    if (m_loading) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void Button::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // Recentres the spinner: on a 98 by 40 button it moves to ((98 - 18) / 2, (40 - 18) / 2) =
    // (40, 11).
    updateSpinner();
}

void Button::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        updateSpinner();
        // The enabled state feeds the spinner's opacity and the accessible disabled flag.
        notifyAccessibleState();
        break;
    case QEvent::LayoutDirectionChange:
    case QEvent::LanguageChange:
    case QEvent::FontChange:
        // These can change how the label is measured or placed, so the size hint is refreshed.
        updateGeometry();
        update();
        break;
    default:
        break;
    }
}

void Button::updateSpinner()
{
    const bool onSolid = m_variant == Variant::Primary || m_variant == Variant::Danger;
    // Passed as a member of Theme::Colors rather than as a colour value.
    m_spinner->setColorName(onSolid ? &Theme::Colors::primaryForeground : &Theme::Colors::primary);
    m_spinner->setOpacity(isEnabled() ? 1.0 : 0.5);
    m_spinner->move((width() - spinnerDiameter) / 2, (height() - spinnerDiameter) / 2);
    m_spinner->setVisible(m_loading);
}

void Button::notifyAccessibleState()
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    // Only marks which flags may have changed; their values are read back through
    // ButtonAccessible::state.
    changed.busy = true;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}
