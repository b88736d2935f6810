/*
 * A wrapping label built at a scaled size and weight, whose alignment is kept in step with its
 * layout direction.
 */
#include "shell/TextLabel.h"

#include <QEvent>

TextLabel::TextLabel(qreal scale, bool bold, QPalette::ColorRole role, Placement placement, QWidget* parent)
    : QLabel(parent)
    , m_placement(placement)
{
    setWordWrap(true);
    setForegroundRole(role);
    QFont scaled = font();
    scaled.setPointSizeF(scaled.pointSizeF() * scale);
    scaled.setBold(bold);
    setFont(scaled);
    updateAlignment();
}

void TextLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A direction change re-runs the alignment; centred labels stay centred.
    if (event->type() == QEvent::LayoutDirectionChange)
        updateAlignment();
}

void TextLabel::updateAlignment()
{
    if (m_placement == Placement::Centre) {
        setAlignment(Qt::AlignCenter);
        return;
    }
    const Qt::Alignment start = isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute makes Left and Right literal, so the text sits on the side chosen above for
    // the current direction instead of one Qt mirrors by itself.
    setAlignment(Qt::AlignAbsolute | start | Qt::AlignVCenter);
}
