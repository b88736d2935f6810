#pragma once

#include <QString>

// Masking of sensitive figures and the optional PIN that guards turning it off. Only the hash
// of the PIN is kept, in the preferences.

// Three bullets (U+2022) in place of a hidden amount.
inline const QString MASKED_VALUE = QStringLiteral("\u2022\u2022\u2022");

// 64 lower-case hexadecimal digits: SHA-256 of the fixed prefix followed by the PIN, as UTF-8.
QString hashPrivacyPin(const QString& pin);

// False when either text is empty. The typed text is hashed exactly as typed (no trimming) and
// compared over its whole length, so the time taken does not tell where a difference lies.
bool verifyPrivacyPin(const QString& typed, const QString& storedHash);

// 4 to 32 characters after trimming.
bool isValidNewPin(const QString& pin);

QString maskMoney(bool hidden, const QString& text);
