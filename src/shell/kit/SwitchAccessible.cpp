/*
 * Accessibility for GlowSwitch. install() registers createSwitchAccessible once, through a
 * function-local static. The factory builds an interface only for GlowSwitch objects. That
 * interface reports the CheckBox role, a name, the switch's checked state, and a single toggle
 * action while enabled, which clicks the switch.
 */
#include "shell/kit/SwitchAccessible.h"

#include "shell/kit/GlowSwitch.h"

namespace {

QAccessibleInterface* createSwitchAccessible(const QString&, QObject* object)
{
    if (auto* glowSwitch = qobject_cast<GlowSwitch*>(object))
        return new SwitchAccessible(glowSwitch);
    // Returning nullptr leaves every other object to Qt's other factories.
    return nullptr;
}

} // namespace

SwitchAccessible::SwitchAccessible(GlowSwitch* glowSwitch)
    : QAccessibleWidget(glowSwitch, QAccessible::CheckBox)
{
}

void SwitchAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(createSwitchAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

GlowSwitch* SwitchAccessible::glowSwitch() const
{
    return static_cast<GlowSwitch*>(widget());
}

QString SwitchAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name) {
        const QString name = widget()->accessibleName();
        // An explicitly set accessible name wins; an empty one falls back to the switch's label.
        return name.isEmpty() ? glowSwitch()->label() : name;
    }
    return QAccessibleWidget::text(type);
}

QAccessible::State SwitchAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = glowSwitch()->isChecked();
    return state;
}

QStringList SwitchAccessible::actionNames() const
{
    if (!glowSwitch()->isEnabled())
        return {};
    return { toggleAction() };
}

void SwitchAccessible::doAction(const QString& actionName)
{
    // A disabled switch ignores the action even when asked directly.
    if (actionName == toggleAction() && glowSwitch()->isEnabled())
        glowSwitch()->click();
}
