#pragma once

#include <Qt>

// A modifier pressed alone: half of a shortcut, never typed text or a move through the controls.
inline bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr
        || key == Qt::Key_Meta;
}
