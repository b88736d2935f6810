/*
 * Formats money amounts for display. A fixed table supplies each currency's symbols, and a
 * mutex-guarded process-wide setting picks the code, symbol type and script. The formatters round
 * with roundMoney, write the number in displayLocale() and append the symbol after a no-break
 * space. In Arabic the result is wrapped in a left-to-right isolate so the amount stays ahead of
 * its symbol. The compact form also nests a right-to-left isolate around the number and its unit
 * word.
 */
#include "app/CurrencyFormat.h"

#include "app/DirectionalText.h"
#include "app/DisplayLocale.h"
#include "app/Money.h"
#include "app/Translator.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace {

// Keeps an amount and its symbol together on one line.
constexpr char16_t kNoBreakSpace = u'\u00A0';
// Right-to-left isolate ... pop directional isolate: a compact amount's number and word read right
// to left inside the left-to-right isolate that keeps the amount ahead of its symbol.
constexpr char16_t kRightToLeftIsolate = u'\u2067';
constexpr char16_t kPopIsolate = u'\u2069';

// These defaults hold until setCurrencyDisplay accepts a replacement for each field.
struct DisplaySetting
{
    QString code = QStringLiteral("DZD");
    QString type = QStringLiteral("short");
    QString script = QStringLiteral("latin");
};

std::mutex s_displayMutex;
DisplaySetting s_display;

// Drops trailing zeros: 1250 -> "1 250", 12.5 -> "12,5", 0.13 -> "0,13".
QString formatShortest(const QLocale& locale, double value)
{
    // Shortest round-trip digits with fixed notation: an amount already rounded to hundredths
    // shows at most two decimals, and whole amounts show none.
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString withSymbol(const QString& number, const QString& symbol)
{
    // An empty symbol leaves the bare number, with no trailing no-break space.
    return symbol.isEmpty() ? number : number + QChar(kNoBreakSpace) + symbol;
}

QString isolated(char16_t opening, const QString& text)
{
    return QChar(opening) + text + QChar(kPopIsolate);
}

// size is the value one unit stands for; french and arabic are the words written after the scaled
// number.
struct CompactUnit
{
    double size;
    const char16_t* french;
    const char16_t* arabic;
};

// Sorted by increasing size: formatCompactCurrency takes the last unit the magnitude reaches, so
// this order must hold.
constexpr std::array<CompactUnit, 4> kCompactUnits { {
    { 1e3, u"k", u"ألف" },
    { 1e6, u"M", u"مليون" },
    { 1e9, u"Md", u"مليار" },
    { 1e12, u"Bn", u"ترليون" },
} };

// Tenths of the magnitude in the given unit (-1: no unit), halves up. Dividing by a tenth of the
// unit keeps whole amounts exact: 1150 / 100 is 11.5, where 1150 / 1000 * 10 is not.
double roundedTenths(double magnitude, int unit)
{
    // Example: magnitude 1150 in unit 0 gives 1150 / 100 = 11.5, rounded to 12 tenths and shown as
    // 1,2 k. With no unit, 7.25 gives 72.5, then 73 tenths, shown as 7,3.
    const double tenths = unit < 0 ? magnitude * 10.0 : magnitude / (kCompactUnits[unit].size / 10.0);
    return jsRound(tenths);
}

} // namespace

const std::vector<CurrencyEntry>& supportedCurrencies()
{
    static const std::vector<CurrencyEntry> currencies {
        { QStringLiteral("DZD"), QStringLiteral("الجزائر"), QStringLiteral("Algérie"), QStringLiteral("DA"),
            QStringLiteral("دج") },
        { QStringLiteral("EGP"), QStringLiteral("مصر"), QStringLiteral("Égypte"), QStringLiteral("LE"),
            QStringLiteral("ج.م") },
        { QStringLiteral("SAR"), QStringLiteral("السعودية"), QStringLiteral("Arabie Saoudite"), QStringLiteral("SR"),
            QStringLiteral("ر.س") },
        { QStringLiteral("SDG"), QStringLiteral("السودان"), QStringLiteral("Soudan"), QStringLiteral("SD"),
            QStringLiteral("ج.س") },
        { QStringLiteral("TND"), QStringLiteral("تونس"), QStringLiteral("Tunisie"), QStringLiteral("DT"),
            QStringLiteral("د.ت") },
        { QStringLiteral("MAD"), QStringLiteral("المغرب"), QStringLiteral("Maroc"), QStringLiteral("DH"),
            QStringLiteral("د.م") },
        { QStringLiteral("LYD"), QStringLiteral("ليبيا"), QStringLiteral("Libye"), QStringLiteral("LD"),
            QStringLiteral("د.ل") },
        { QStringLiteral("MRU"), QStringLiteral("موريتانيا"), QStringLiteral("Mauritanie"), QStringLiteral("UM"),
            QStringLiteral("أ.م") },
    };
    return currencies;
}

const CurrencyEntry& getCurrencyEntry(const QString& code)
{
    // Lookup ignores case and surrounding spaces. An unknown code falls back to the first entry,
    // DZD, so the result is never absent.
    const QString wanted = code.trimmed().toUpper();
    for (const CurrencyEntry& entry : supportedCurrencies()) {
        if (entry.code == wanted)
            return entry;
    }
    return supportedCurrencies().front();
}

bool isSupportedCurrency(const QString& code)
{
    // Unlike getCurrencyEntry, this compares the text exactly, so " dzd" or "dzd" is not reported
    // as supported.
    for (const CurrencyEntry& entry : supportedCurrencies()) {
        if (entry.code == code)
            return true;
    }
    return false;
}

QString getDisplaySymbol(const QString& code, const QString& type, const QString& script)
{
    // For "iso" the code is returned as given, even if it is not in the table. Any other type
    // gives a table symbol: the Arabic one only for script "arabic", else the Latin one.
    if (type == QLatin1String("iso"))
        return code;
    const CurrencyEntry& entry = getCurrencyEntry(code);
    return script == QLatin1String("arabic") ? entry.symbolArabic : entry.symbolLatin;
}

void setCurrencyDisplay(const QString& code, const QString& type, const QString& script)
{
    const QString normalized = code.trimmed().toUpper();
    // A code of one to three ASCII letters is stored even if it is absent from the table; a short
    // symbol for it then comes from the fallback entry.
    const bool codeAccepted = !normalized.isEmpty() && normalized.size() <= 3
        && std::all_of(normalized.begin(), normalized.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });

    // Each field is checked and replaced on its own, so a rejected type still lets a valid code
    // and script through.
    std::lock_guard lock(s_displayMutex);
    if (codeAccepted)
        s_display.code = normalized;
    if (type == QLatin1String("short") || type == QLatin1String("iso"))
        s_display.type = type;
    if (script == QLatin1String("latin") || script == QLatin1String("arabic"))
        s_display.script = script;
}

QString currentCurrencySymbol()
{
    DisplaySetting display;
    {
        std::lock_guard lock(s_displayMutex);
        // The setting is copied under the lock, so the symbol lookup runs without holding it.
        display = s_display;
    }
    return getDisplaySymbol(display.code, display.type, display.script);
}

QString formatCurrency(double amount, const std::optional<QString>& symbol)
{
    const QLocale& locale = displayLocale();
    double rounded = roundMoney(amount);
    // A zero with a negative sign bit compares equal to 0; the assignment replaces it with a plain
    // zero.
    if (rounded == 0)
        rounded = 0; // no "-0"
    // value_or evaluates currentCurrencySymbol() even when a symbol is passed, so the display lock
    // is taken on every call.
    const QString text = withSymbol(formatShortest(locale, rounded), symbol.value_or(currentCurrencySymbol()));
    return displaysArabic() ? leftToRightIsolated(text) : text;
}

QString formatSignedCurrency(double amount)
{
    const double rounded = roundMoney(amount);
    // The sign comes from the rounded value, so -0.004 rounds to zero and shows no sign. The
    // unsigned amount is formatted first, and signedFigure puts the sign in front of it inside one
    // isolate.
    return signedFigure(rounded, formatCurrency(std::fabs(rounded)));
}

QString formatEditableAmount(double amount)
{
    const double rounded = roundMoney(amount);
    // Two fixed decimals, then trailing zeros and a bare point are trimmed: 1270.50 gives "1270.5"
    // and 12.00 gives "12". QString::number writes no grouping.
    QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // QString::number always writes '.', so it is replaced by the display locale's decimal mark,
    // "1270,5" where that mark is a comma.
    return text.replace(u'.', displayLocale().decimalPoint());
}

QString formatCompactCurrency(double amount, const std::optional<QString>& symbol)
{
    const QLocale& locale = displayLocale();
    const bool arabic = displaysArabic();
    const QString shownSymbol = symbol.value_or(currentCurrencySymbol());

    const double rounded = roundMoney(amount);
    const double magnitude = std::fabs(rounded);
    // The ascending scan keeps the largest unit reached: 2 500 000 reaches k and M, so unit ends
    // at 1. Below 1000 it stays -1.
    int unit = -1;
    for (int i = 0; i < int(kCompactUnits.size()); ++i) {
        if (magnitude >= kCompactUnits[i].size)
            unit = i;
    }
    // Example: 999 960 in k is 9999.6 tenths, rounded to 10000, which would read 1 000 k. It moves
    // to M: 999 960 / 100 000 gives 9.9996, rounded to 10 tenths, shown as 1 M. The largest unit
    // never moves further.
    double tenths = roundedTenths(magnitude, unit);
    // 999 960 rounds to 1 000 k: show it as 1 M instead.
    if (tenths >= 10000 && unit + 1 < int(kCompactUnits.size())) {
        ++unit;
        tenths = roundedTenths(magnitude, unit);
    }

    // Tenths come from the magnitude, so this number is unsigned and shows at most one decimal;
    // the minus sign is added separately.
    QString number = formatShortest(locale, tenths / 10.0);
    // The tenths check keeps a tiny negative amount from showing "-0": -0.04 gives 0 tenths and no
    // sign.
    if (rounded < 0 && tenths != 0)
        number.prepend(locale.negativeSign());

    // Below 1000 no unit word is added, and the layout matches formatCurrency.
    if (unit < 0) {
        const QString text = withSymbol(number, shownSymbol);
        return arabic ? leftToRightIsolated(text) : text;
    }
    // The table holds UTF-16 literals, so fromUtf16 turns the chosen word into a QString.
    const QString word = QString::fromUtf16(arabic ? kCompactUnits[unit].arabic : kCompactUnits[unit].french);
    const QString scaled = number + QChar(kNoBreakSpace) + word;
    if (!arabic)
        return withSymbol(scaled, shownSymbol);
    // The number and its word read right to left ("1,3 ألف"), the whole stays ahead of the symbol
    // the way formatCurrency places it.
    return leftToRightIsolated(withSymbol(isolated(kRightToLeftIsolate, scaled), shownSymbol));
}
