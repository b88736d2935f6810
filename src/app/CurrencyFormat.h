#pragma once

#include <QString>

#include <optional>
#include <vector>

struct CurrencyEntry
{
    QString code;
    QString countryArabic;
    QString countryFrench;
    QString symbolLatin;
    QString symbolArabic;
};

// DZD first: it is the fallback of getCurrencyEntry.
const std::vector<CurrencyEntry>& supportedCurrencies();
const CurrencyEntry& getCurrencyEntry(const QString& code);
bool isSupportedCurrency(const QString& code);
// The code itself for "iso", else the short Arabic ("arabic") or Latin symbol.
QString getDisplaySymbol(const QString& code, const QString& type, const QString& script);

// The process-wide display setting used by formatCurrency. A code is taken only if it is one to
// three letters A-Z after trimming and upper-casing, a type only "short"/"iso", a script only
// "latin"/"arabic"; a rejected value leaves the previous one.
void setCurrencyDisplay(const QString& code, const QString& type, const QString& script);
QString currentCurrencySymbol();

// The amount in the current locale (ar-DZ / fr-DZ, Latin digits) with 0 to 2 decimals, a space
// and the symbol. In Arabic the amount is isolated so bidi never splits it.
QString formatCurrency(double amount, const std::optional<QString>& symbol = std::nullopt);
// A signed amount (a change of the drawer, a difference): "+" or "-" ahead of the amount, kept
// ahead of it in Arabic; 0 has no sign.
QString formatSignedCurrency(double amount);
// An amount as the cashier types it into an amount field: hundredths at most, no grouping, no
// symbol, the language's decimal mark ("1270,5"). What the program puts into an editable field.
QString formatEditableAmount(double amount);
// Compact notation (1,2 k / 1,2 ألف), at most one decimal.
QString formatCompactCurrency(double amount, const std::optional<QString>& symbol = std::nullopt);
