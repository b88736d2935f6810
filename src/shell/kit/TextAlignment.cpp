/*
 * Builds an alignment that pins text to the start side of the given direction, centred vertically.
 */
#include "shell/kit/TextAlignment.h"

Qt::Alignment TextAlignment::start(Qt::LayoutDirection direction)
{
    return Qt::AlignAbsolute | Qt::AlignVCenter | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}
