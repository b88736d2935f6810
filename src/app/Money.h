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

constexpr double kMaxSafeInteger = 9007199254740991.0;
