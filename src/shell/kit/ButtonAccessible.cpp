/*
 * Gives each kit Button an accessible interface: the factory, registered once, builds one for any
 * Button, and its name, state and press action read the button's title, enabled and loading state.
 */
#include "shell/kit/ButtonAccessible.h"

#include "shell/kit/Button.h"

namespace {

QAccessibleInterface* createButtonAccessible(const QString&, QObject* object)
{
    // Null for any other object, so Qt turns to its other factories.
    if (auto* button = qobject_cast<Button*>(object))
        return new ButtonAccessible(button);
    return nullptr;
}

} // namespace

ButtonAccessible::ButtonAccessible(Button* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

void ButtonAccessible::install()
{
    // A function-local static runs the lambda only once per process, even when buttons are built
    // on several threads.
    static const bool installed = [] {
        QAccessible::installFactory(createButtonAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

Button* ButtonAccessible::button() const
{
    return static_cast<Button*>(widget());
}

QString ButtonAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name) {
        const QString name = widget()->accessibleName();
        // An explicit accessible name wins; otherwise the title is used.
        return name.isEmpty() ? button()->title() : name;
    }
    return QAccessibleWidget::text(type);
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.busy = button()->isLoading();
    return state;
}

QStringList ButtonAccessible::actionNames() const
{
    // No press action while disabled or loading, the same rule as Button::hitButton.
    if (!button()->isEnabled() || button()->isLoading())
        return {};
    return { pressAction() };
}

void ButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && button()->isEnabled() && !button()->isLoading())
        button()->click();
}
