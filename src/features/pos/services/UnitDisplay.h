#pragma once

#include <QString>

// The unit as the cashier reads it: common piece, weight and volume names in either language
// show the translated unit; anything else shows as written.
QString unitDisplayName(const QString& unit);
