/*
 * Holds one process-wide set of till shortcuts plus a capture flag, reached through instance() or
 * the free functions that forward to it. It starts with defaultPosShortcuts, and setShortcuts
 * emits changed only when the set really differs. The capture flag emits nothing, so readers have
 * to poll isShortcutCaptureActive.
 */
#include "features/pos/services/LivePosShortcuts.h"

LivePosShortcuts::LivePosShortcuts()
    : m_shortcuts(defaultPosShortcuts())
{
}

LivePosShortcuts& LivePosShortcuts::instance()
{
    // A function-local static is built on first use and then shared by every caller.
    static LivePosShortcuts live;
    return live;
}

void LivePosShortcuts::reset()
{
    // Capture is cleared first, then the defaults are set, which emits changed only when the
    // current set was not already the defaults.
    instance().setCaptureActive(false);
    instance().setShortcuts(defaultPosShortcuts());
}

void LivePosShortcuts::setShortcuts(const PosShortcutSet& shortcuts)
{
    // Setting an equal set is a no-op, so listeners are not woken for nothing.
    if (m_shortcuts == shortcuts)
        return;
    m_shortcuts = shortcuts;
    emit changed();
}

void LivePosShortcuts::setCaptureActive(bool active)
{
    m_captureActive = active;
}

void setLivePosShortcuts(const PosShortcutSet& shortcuts)
{
    LivePosShortcuts::instance().setShortcuts(shortcuts);
}

const PosShortcutSet& livePosShortcuts()
{
    return LivePosShortcuts::instance().shortcuts();
}

void setShortcutCaptureActive(bool active)
{
    LivePosShortcuts::instance().setCaptureActive(active);
}

bool isShortcutCaptureActive()
{
    return LivePosShortcuts::instance().isCaptureActive();
}
