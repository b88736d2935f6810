#include "shell/FontSetup.h"

#include <QApplication>
#include <QFont>

void FontSetup::apply()
{
    QFont font = QApplication::font();
    font.setFamilies(
        { QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans") });
    font.setStyleHint(QFont::SansSerif);
    // Shop screens are read at arm's length; some platforms default to 9 points.
    if (font.pointSizeF() > 0 && font.pointSizeF() < 10)
        font.setPointSizeF(10);
    QApplication::setFont(font);
}
