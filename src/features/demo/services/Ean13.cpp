/*
 * Computes EAN-13 check digits from 12 ASCII digits, weighting them 1, 3, 1, 3 and so on from the
 * left. `complete` appends the digit, and `isValid` recomputes it from the first 12 characters.
 */
#include "features/demo/services/Ean13.h"

namespace {
bool allDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
} // namespace

int Ean13::checkDigit(const QString& twelveDigits)
{
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits))
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelveDigits.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // For 613010070042 the weighted sum is 44, so the check digit is 6. The outer modulo turns a
    // sum ending in 0 into 0 rather than 10.
    return (10 - sum % 10) % 10;
}

QString Ean13::complete(const QString& twelveDigits)
{
    const int check = checkDigit(twelveDigits);
    return check < 0 ? QString() : twelveDigits + QChar(u'0' + check);
}

bool Ean13::isValid(const QString& code)
{
    return code.size() == 13 && checkDigit(code.left(12)) == code.at(12).unicode() - u'0';
}
