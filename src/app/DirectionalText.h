#pragma once

#include <QString>

// Text that must keep its written left-to-right order inside an Arabic line (a phone number, a
// signed figure): wrapped in a left-to-right isolate, so the line around it cannot reorder it.
QString leftToRightIsolated(const QString& text);

// Text that takes its direction from its own first letter, whatever stands beside it: a note in
// Arabic after a name in Latin letters keeps its brackets where they belong.
QString ownDirectionIsolated(const QString& text);

// `magnitude` (the unsigned figure, already formatted) with "+" ahead when `value` is positive
// and "-" when negative, isolated so the sign stays ahead of the digits in Arabic too.
QString signedFigure(double value, const QString& magnitude);

// A phone number as shown: its groups in the order typed ("0558 67 89 01"), even beside an
// Arabic name.
QString formatPhone(const QString& phone);
