#pragma once

#include <QJsonValue>

// A tax percent as the preferences may hold it (a number, or a text with a comma as decimal
// point): 0 for anything unreadable, non-finite or not positive; else rounded to hundredths and
// at most 100.
double clampTaxPercent(const QJsonValue& value);

// Tax added on top of a pre-tax base, in main units rounded to hundredths; 0 for a base that is
// not positive.
double taxAmountFor(double base, double percent);

// What the customer pays for a pre-tax base: the base (never below 0) plus its tax.
double totalWithTax(double base, double percent);
