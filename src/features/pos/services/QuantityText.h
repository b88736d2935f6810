#pragma once

#include <QString>

// A quantity as the till shows it: at most three decimals, no trailing zeros, the decimal
// comma in French and the point in Arabic (the digits stay Latin in both).
QString formatQuantity(double quantity);
