#pragma once

#include <QString>

// A quantity as the till shows it: at most three decimals, no trailing zeros, no grouping, and
// the decimal mark money uses in the current language (the digits stay Latin in both).
QString formatQuantity(double quantity);
// A change of quantity: "+" or "-" ahead of it, kept ahead of it in Arabic; 0 has no sign.
QString formatSignedQuantity(double change);
