#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The line icons of the tab bar and the More entries, stroked like the kit's icons.
class NavigationIcons
{
public:
    enum class Glyph
    {
        Home,
        CashRegister,
        PriceTag,
        Grid,
        Cart,
        Wallet,
        People,
        Box,
        Chart,
        Clock,
        Return,
        Gear
    };

    static QPainterPath path(Glyph glyph, const QRectF& box);
    static void paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);
};
