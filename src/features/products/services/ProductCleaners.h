#pragma once

#include <QJsonValue>
#include <QString>

// Product values arrive as JSON numbers or as typed texts. Undefined, null and blank text are
// "empty" to the readers below; the rules they must meet are ProductDraftValidator's.
bool isEmptyInput(const QJsonValue& value);
// The number a value reads as: a JSON number; a numeric text ("12.5", blank reads as 0); null and
// false as 0, true as 1; anything else (undefined included) is NaN.
double numberFromInput(const QJsonValue& value);
// A text value trimmed; a number as its shortest text; anything else empty.
QString textFromInput(const QJsonValue& value);
