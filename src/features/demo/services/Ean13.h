#pragma once

#include <QString>

// EAN-13 check digits, so the demo barcodes are ones a scanner accepts.
class Ean13
{
public:
    // The check digit of 12 digits (weights 1 and 3 from the left); -1 when the text is not 12 digits.
    static int checkDigit(const QString& twelveDigits);
    // The 12 digits followed by their check digit; empty when the text is not 12 digits.
    static QString complete(const QString& twelveDigits);
    static bool isValid(const QString& code);
};
