#pragma once

#include <QString>

// Text rules of the files other programs write, as browsers apply them: white space is JavaScript's
// \s (no-break and narrow no-break spaces included), and numbers print in their shortest form.
namespace JsText {

bool isWhiteSpace(QChar c);
QString trimmed(const QString& text);
QString withoutWhiteSpace(const QString& text);
bool isBlank(const QString& text);
// Shortest decimal form, exponent only from 1e21 or below 1e-6; empty for a non-finite number.
QString numberText(double value);

} // namespace JsText
