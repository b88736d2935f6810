#pragma once

#include <QtGlobal>

// JavaScript Math.round: nearest integer, halves toward +infinity.
double jsRound(double value);

// Integer hundredths of a main-unit amount, halves rounded up. Fails with CodeError "cash.invalid"
// for a non-finite amount or one whose hundredfold is not a safe integer.
qint64 toMinor(double amount);

// Back from hundredths to main units.
double fromMinor(qint64 minor);

// Rounded to two decimals the way toMinor rounds (hundredfold, Math.round, divided by 100).
double roundMoney(double amount);

#include <QList>

// `total` hundredths shared in proportion to `weights` with running rounding, so the shares add
// up to `total` exactly; with no positive weight the last share takes it all.
QList<qint64> spreadMinor(qint64 total, const QList<qint64>& weights);

constexpr double kMaxSafeInteger = 9007199254740991.0;
