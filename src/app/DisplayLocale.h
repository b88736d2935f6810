#pragma once

#include <QLocale>

// The locale numbers and dates are written in for the current language. Qt's ar_DZ data gives
// Latin digits, "." grouping, "," decimals and the Algerian month names (جانفي, فيفري, ...);
// fr_DZ groups with a narrow no-break space. Neither puts a breakable space inside a number.
const QLocale& displayLocale();
bool displaysArabic();
