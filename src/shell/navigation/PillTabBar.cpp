/*
 * Builds four PillTabButtons from tabSpecs, storing each at its Router::Tab value, and paints a
 * rounded bar with a bubble whose place comes from a SpringAnimation. setActiveTab marks the
 * buttons, moves the single keyboard Tab stop and sets the spring's target. Each spring value
 * change repaints, and bubbleRect turns the spring's value into a slot, mirrored in right-to-left.
 * A click only emits tabClicked; the bar does not change its own active tab. Arrow, Home and End
 * presses on the buttons reach eventFilter, which moves focus and Tab stop together.
 */
#include "shell/navigation/PillTabBar.h"

#include "shell/navigation/PillTabButton.h"
#include "shell/navigation/SpringAnimation.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Spring constants for the bubble. Its value is counted in tabs, so a target of 2 means the third
// slot.
constexpr qreal stiffness = 170;
constexpr qreal damping = 15;
constexpr qreal mass = 0.9;
// Pixels between the bar's edge and the buttons and bubble on all four sides; the bar height and
// bubbleRect use the same value.
constexpr int inset = 6;

struct TabSpec
{
    Router::Tab tab;
    NavigationIcons::Glyph glyph;
    const char16_t* labelKey;
    const char16_t* objectName;
};

// The order must follow Router::Tab's values. Buttons are laid out in this order, while the
// bubble's slot is the tab's numeric value, so a mismatch would put the bubble over the wrong
// button.
constexpr std::array<TabSpec, 4> tabSpecs { {
    { Router::Tab::Index, NavigationIcons::Glyph::Home, u"message443", u"tabIndex" },
    { Router::Tab::Pos, NavigationIcons::Glyph::CashRegister, u"message444", u"tabPos" },
    { Router::Tab::Products, NavigationIcons::Glyph::PriceTag, u"message445", u"tabProducts" },
    { Router::Tab::More, NavigationIcons::Glyph::Grid, u"navigation.more", u"tabMore" },
} };

} // namespace

PillTabBar::PillTabBar(QWidget* parent)
    : QWidget(parent)
    , m_spring(new SpringAnimation(stiffness, damping, mass, this))
{
    setObjectName(QStringLiteral("pillTabBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    for (const TabSpec& entry : tabSpecs) {
        auto* button = new PillTabButton(entry.glyph, QString::fromUtf16(entry.labelKey), this);
        button->setObjectName(QString::fromUtf16(entry.objectName));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button, 1);
        m_buttons[static_cast<size_t>(entry.tab)] = button;
        const Router::Tab tab = entry.tab;
        // The tab is copied into the lambda so each button emits its own tab; with this as context
        // the connection ends when the bar is destroyed.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { emit tabClicked(tab); });
        button->setShortcutText(shortcut(tab).toString(QKeySequence::NativeText));
        // The bar sees the buttons' key presses before they do, so arrows are handled in
        // eventFilter first.
        button->installEventFilter(this);
    }
    connect(m_spring, &SpringAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    // Sets heights and icon size before the first layout, then puts the bubble on the first tab
    // without animation and makes that tab the Tab stop.
    setWideWindow(false);
    setActiveTab(Router::Tab::Index, false);
}

void PillTabBar::setActiveTab(Router::Tab tab, bool animated)
{
    m_active = tab;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setActive(static_cast<Router::Tab>(i) == tab);
    // Unless the keyboard is on another tab right now, the stop follows the active tab.
    const bool focusInBar
        = std::any_of(m_buttons.cbegin(), m_buttons.cend(), [](const PillTabButton* b) { return b->hasFocus(); });
    if (!focusInBar)
        setTabStop(static_cast<size_t>(tab));
    // Products gives a target of 2. Animated, the spring keeps its velocity and slides there;
    // otherwise it jumps and stops.
    const qreal target = static_cast<int>(tab);
    if (animated)
        m_spring->setTarget(target);
    else
        m_spring->setValue(target);
}

void PillTabBar::setWideWindow(bool wide)
{
    m_wide = wide;
    const int iconSize = wide ? 18 : 22;
    for (PillTabButton* button : m_buttons) {
        button->setIconSize(iconSize);
        button->setFixedHeight(buttonHeight());
    }
    // QWIDGETSIZE_MAX lifts the cap again when the window becomes narrow.
    setMaximumWidth(wide ? wideMaxWidth : QWIDGETSIZE_MAX);
    // Narrow: 56 px buttons and a 56 + 2 × 6 = 68 px bar; wide: 46 px and 58 px.
    setFixedHeight(buttonHeight() + 2 * inset);
    updateGeometry();
}

PillTabButton* PillTabBar::button(Router::Tab tab) const
{
    return m_buttons[static_cast<size_t>(tab)];
}

qreal PillTabBar::bubblePosition() const
{
    return m_spring->value();
}

QRectF PillTabBar::bubbleRect() const
{
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A 400 px bar leaves a 388 px area and 97 px slots. Mid-slide at 1.5, the left-to-right left
    // edge is 6 + 145.5 = 151.5.
    const qreal width = area.width() / m_buttons.size();
    // Tab 0 sits at the start of the line: the right edge in right-to-left.
    const qreal offset = bubblePosition() * width;
    const qreal left = isRightToLeft() ? area.right() - offset - width : area.left() + offset;
    return { left, area.top(), width, area.height() };
}

QSize PillTabBar::sizeHint() const
{
    // When wide, the hint asks for the full capped width rather than the layout's width.
    return { m_wide ? wideMaxWidth : QWidget::sizeHint().width(), buttonHeight() + 2 * inset };
}

void PillTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // The half-pixel inset keeps the antialiased edge inside the widget; a radius of half the
    // height gives fully round ends.
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.tabPill);
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);

    // Drawn after the bar so the bubble lies on it; the buttons are child widgets and paint over
    // both.
    const QRectF bubble = bubbleRect();
    painter.setBrush(c.bubble);
    painter.drawRoundedRect(bubble, bubble.height() / 2, bubble.height() / 2);
}

void PillTabBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // bubbleRect mirrors with the layout direction, so the bubble has to be redrawn.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

QKeySequence PillTabBar::shortcut(Router::Tab tab)
{
    // Alt plus the digit one above the tab's value: Index is Alt+1 and More is Alt+4.
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_1 + static_cast<int>(tab))));
}

bool PillTabBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<PillTabButton*>(watched);
        // Only presses without modifiers are taken, so Alt+digit and other combinations pass on.
        // Returning true keeps the key from the button.
        if (button && key->modifiers() == Qt::NoModifier && moveFocus(button, key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PillTabBar::moveFocus(const PillTabButton* from, int key)
{
    // A watched object that is not one of the buttons gives false, and the event goes on as usual.
    const auto at = std::find(m_buttons.cbegin(), m_buttons.cend(), from);
    if (at == m_buttons.cend())
        return false;
    const int count = int(m_buttons.size());
    const int index = int(at - m_buttons.cbegin());
    // The first tab sits at the start of the line: on the right in right-to-left.
    const int forward = isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
    const int backward = isRightToLeft() ? Qt::Key_Right : Qt::Key_Left;
    int target = index;
    // Arrows wrap around. With four tabs, backward from 0 gives (0 + 3) % 4 = 3, and forward from
    // 3 gives 0.
    if (key == forward)
        target = (index + 1) % count;
    else if (key == backward)
        target = (index + count - 1) % count;
    else if (key == Qt::Key_Home)
        target = 0;
    else if (key == Qt::Key_End)
        target = count - 1;
    else
        return false;
    // The Tab stop moves with the focus, so leaving the bar and tabbing back lands on this tab.
    setTabStop(size_t(target));
    m_buttons[size_t(target)]->setFocus(Qt::TabFocusReason);
    return true;
}

void PillTabBar::setTabStop(size_t index)
{
    // All other buttons get NoFocus, so the bar is a single stop in the focus chain.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFocusPolicy(i == index ? Qt::TabFocus : Qt::NoFocus);
}

int PillTabBar::buttonHeight() const
{
    return m_wide ? 46 : 56;
}
