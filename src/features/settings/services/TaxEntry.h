#pragma once

#include <QString>

#include <optional>

// The tax rate as typed in the settings: a comma reads as the decimal point; blank means no
// tax. Answers the percentage to save (0 or less gives 0, two decimals, at most 100), or
// nothing when the text is not a number at all (a lone point).
std::optional<double> parseTaxEntry(const QString& text);

// What the field lets through: digits, points and commas, at most this many.
constexpr int TAX_ENTRY_MAX_LENGTH = 6;
