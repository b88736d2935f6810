#pragma once

#include <QString>

// The unit as the cashier reads it: common piece, weight and volume names in either language
// show the translated unit; anything else shows as written.
QString unitDisplayName(const QString& unit);
// A quantity with its unit as a receipt reads it: pieces are counted in the language's plural
// forms ("3 pièces", "قطعتان"); other units follow the figure ("1,5 kg"); no unit, the figure.
QString quantityWithUnit(double quantity, const QString& unit);
