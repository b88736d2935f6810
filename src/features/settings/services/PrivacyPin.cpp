/*
 * Turns a privacy PIN into a SHA-256 hex digest of a fixed prefix plus the PIN, checks a typed PIN
 * against a stored digest, checks the length of a new PIN, and swaps an amount for bullets when
 * hidden.
 */
#include "features/settings/services/PrivacyPin.h"

#include <QCryptographicHash>

namespace {

// Fixed for good: changing it would lock every shop out of its masked figures.
constexpr char pinHashPrefix[] = "quorlemx-dentaxo-k7:";

constexpr int minPinLength = 4;
constexpr int maxPinLength = 32;

} // namespace

QString hashPrivacyPin(const QString& pin)
{
    const QByteArray data = QByteArray(pinHashPrefix) + pin.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

bool verifyPrivacyPin(const QString& typed, const QString& storedHash)
{
    if (typed.isEmpty() || storedHash.isEmpty())
        return false;
    const QString hash = hashPrivacyPin(typed);
    // A different length means no match; the character comparison below needs equal lengths.
    if (hash.size() != storedHash.size())
        return false;
    // Each differing character leaves bits set, so the result is zero only when all characters
    // match.
    char16_t difference = 0;
    for (qsizetype i = 0; i < hash.size(); ++i)
        difference |= hash.at(i).unicode() ^ storedHash.at(i).unicode();
    return difference == 0;
}

bool isValidNewPin(const QString& pin)
{
    // Leading and trailing spaces do not count, so "  12 " has length 2 and fails.
    const qsizetype length = pin.trimmed().size();
    return length >= minPinLength && length <= maxPinLength;
}

QString maskMoney(bool hidden, const QString& text)
{
    return hidden ? MASKED_VALUE : text;
}
