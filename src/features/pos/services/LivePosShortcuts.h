#pragma once

#include "features/pos/services/PosShortcutSet.h"

#include <QObject>

// The combinations the till reacts to right now, for the whole process: the settings screen
// changes them and the till follows at once. While a combination is being captured in the
// settings, the till's shortcuts stand still.
class LivePosShortcuts : public QObject
{
    Q_OBJECT

public:
    static LivePosShortcuts& instance();
    // Tests: back to the defaults with no capture running.
    static void reset();

    const PosShortcutSet& shortcuts() const { return m_shortcuts; }
    void setShortcuts(const PosShortcutSet& shortcuts);

    bool isCaptureActive() const { return m_captureActive; }
    void setCaptureActive(bool active);

signals:
    void changed();

private:
    LivePosShortcuts();

    PosShortcutSet m_shortcuts;
    bool m_captureActive = false;
};

void setLivePosShortcuts(const PosShortcutSet& shortcuts);
const PosShortcutSet& livePosShortcuts();
void setShortcutCaptureActive(bool active);
bool isShortcutCaptureActive();
