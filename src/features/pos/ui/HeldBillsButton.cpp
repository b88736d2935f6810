/*
 * A secondary button that opens the controller's held-bills list when clicked. It retitles itself
 * with the held count whenever the controller reports a new count or the language changes, and it
 * hides itself when the count is zero.
 */
#include "features/pos/ui/HeldBillsButton.h"

#include "app/Translator.h"
#include "features/pos/ui/HeldBillsController.h"

#include <QEvent>

HeldBillsButton::HeldBillsButton(HeldBillsController& controller, QWidget* parent)
    : Button({}, Variant::Secondary, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("heldBillsButton"));
    connect(this, &QAbstractButton::clicked, &m_controller, &HeldBillsController::openList);
    connect(&m_controller, &HeldBillsController::countChanged, this, &HeldBillsButton::refresh);
    refresh();
}

void HeldBillsButton::changeEvent(QEvent* event)
{
    Button::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void HeldBillsButton::refresh()
{
    // The count is read from the controller rather than taken from countChanged's argument, so the
    // constructor, language changes and the signal all share this path.
    const int count = m_controller.count();
    setTitle(t(QStringLiteral("heldbills.open"), { { QStringLiteral("count"), count } }));
    // Without a parent yet, showing would open a window of its own; the layout shows it later.
    if (count == 0)
        hide();
    else if (parentWidget())
        show();
}
