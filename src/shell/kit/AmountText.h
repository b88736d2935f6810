#pragma once

#include <QString>

#include <optional>

class QLineEdit;

// Amounts typed into the cash and debt fields: only digits, "." and "," get in; the first ","
// counts as the decimal point and the longest leading decimal number is the value, so "12,5x"
// reads 12.5 and text without a number reads nothing.
std::optional<double> amountFromText(const QString& text);
void restrictToAmountCharacters(QLineEdit* edit);
