/*
 * Copies the widget's palette, overrides five roles from the current theme and sets it back; it
 * reads the theme only once, so a later theme change needs another call.
 */
#include "shell/kit/FieldPalette.h"

#include "shell/theme/Theme.h"

#include <QWidget>

void applyFieldPalette(QWidget* edit)
{
    const Theme::Colors& c = Theme::current().colors();
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, c.textPrimary);
    p.setColor(QPalette::PlaceholderText, c.textMuted);
    p.setColor(QPalette::Highlight, c.primarySolid);
    p.setColor(QPalette::HighlightedText, c.primaryForeground);
    edit->setPalette(p);
}
