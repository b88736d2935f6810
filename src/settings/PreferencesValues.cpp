/*
 * Reads the stored preferences field by field; each reader falls back to a default on a wrong type
 * or value. fromJson is the checking path used on load. mergedAsIs lays given fields over the
 * current values with only type coercion. toJson writes the values back as one object.
 */
#include "settings/PreferencesValues.h"

#include "app/CurrencyFormat.h"
#include "app/Money.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Case-sensitive exact match against the list; a non-string or any other text gives the fallback,
// so "Dark" as themeMode stays "system".
QString readChoice(const QJsonValue& value, std::initializer_list<const char16_t*> accepted, const QString& fallback)
{
    if (!value.isString())
        return fallback;
    const QString text = value.toString();
    for (const char16_t* choice : accepted) {
        if (text == QStringView(choice))
            return text;
    }
    return fallback;
}

bool readBool(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

double PreferencesValues::readTaxPercent(const QJsonValue& value)
{
    // NaN marks "no number yet"; any type other than number or string leaves it in place, and it
    // ends as 0 below.
    double percent = std::nan("");
    if (value.isDouble()) {
        percent = value.toDouble();
    } else if (value.isString()) {
        // Typed by hand as "7,5" as often as "7.5".
        QString text = value.toString().trimmed();
        const qsizetype comma = text.indexOf(u',');
        // Only the first comma is changed, so "7,5" reads as 7.5, but "1,2,3" becomes "1.2,3",
        // fails to parse and gives 0.
        if (comma >= 0)
            text[comma] = u'.';
        bool ok = false;
        // An empty text counts as zero, as a number field left blank does.
        percent = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        if (!text.isEmpty() && !ok)
            percent = std::nan("");
    }
    // NaN, infinities, zero and negatives all give 0, so "-3" and "abc" give 0; only positive
    // values are rounded, and min caps the result at 100.
    if (!std::isfinite(percent) || percent <= 0)
        return 0;
    return std::min(100.0, roundMoney(percent));
}

std::optional<QString> PreferencesValues::readPinHash(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // Exactly 64 characters, each a hex digit in either case; anything else, null included, means
    // no PIN. Lower-casing makes the same hash compare equal whatever case it came in.
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    return text.toLower();
}

QString PreferencesValues::readCurrency(const QJsonValue& value)
{
    if (value.isString()) {
        const QString code = value.toString().trimmed().toUpper();
        if (isSupportedCurrency(code))
            return code;
    }
    // An unsupported or non-text code falls back to the first supported currency, not to the
    // member default.
    return supportedCurrencies().front().code;
}

PreferencesValues PreferencesValues::fromJson(const QJsonObject& stored)
{
    PreferencesValues values;
    // Only the exact text "fr" selects French; anything else, a missing field included, gives
    // "ar".
    values.language = stored.value(QLatin1String("language")).toString() == QLatin1String("fr") ? QStringLiteral("fr")
                                                                                                : QStringLiteral("ar");
    values.themeMode
        = readChoice(stored.value(QLatin1String("themeMode")), { u"light", u"dark", u"system" }, values.themeMode);
    values.notificationsEnabled
        = readBool(stored.value(QLatin1String("notificationsEnabled")), values.notificationsEnabled);
    values.lowStockAlerts = readBool(stored.value(QLatin1String("lowStockAlerts")), values.lowStockAlerts);
    values.posSounds = readBool(stored.value(QLatin1String("posSounds")), values.posSounds);
    values.currency = readCurrency(stored.value(QLatin1String("currency")));
    values.currencySymbolType = readChoice(
        stored.value(QLatin1String("currencySymbolType")), { u"short", u"iso" }, values.currencySymbolType);
    values.currencySymbolLang = readChoice(
        stored.value(QLatin1String("currencySymbolLang")), { u"latin", u"arabic" }, values.currencySymbolLang);
    values.privacyHidden = readBool(stored.value(QLatin1String("privacyHidden")), values.privacyHidden);
    values.privacyPinHash = readPinHash(stored.value(QLatin1String("privacyPinHash")));
    values.taxPercent = readTaxPercent(stored.value(QLatin1String("taxPercent")));
    return values;
}

PreferencesValues PreferencesValues::mergedAsIs(const QJsonObject& fields) const
{
    PreferencesValues merged = *this;
    const auto text = [&fields](const char* name, QString& target) {
        const QJsonValue value = fields.value(QLatin1String(name));
        // Only an absent key keeps the current value; a present one is coerced, so null or a
        // number for a text field gives an empty text.
        if (!value.isUndefined())
            target = value.toString();
    };
    // A present non-boolean, such as the text "true", gives false.
    const auto flag = [&fields](const char* name, bool& target) {
        const QJsonValue value = fields.value(QLatin1String(name));
        if (!value.isUndefined())
            target = value.toBool();
    };
    text("language", merged.language);
    text("themeMode", merged.themeMode);
    flag("notificationsEnabled", merged.notificationsEnabled);
    flag("lowStockAlerts", merged.lowStockAlerts);
    flag("posSounds", merged.posSounds);
    text("currency", merged.currency);
    text("currencySymbolType", merged.currencySymbolType);
    text("currencySymbolLang", merged.currencySymbolLang);
    flag("privacyHidden", merged.privacyHidden);
    const QJsonValue pin = fields.value(QLatin1String("privacyPinHash"));
    if (!pin.isUndefined())
        merged.privacyPinHash = pin.isString() ? std::optional<QString>(pin.toString()) : std::nullopt;
    const QJsonValue tax = fields.value(QLatin1String("taxPercent"));
    if (!tax.isUndefined())
        merged.taxPercent = tax.toDouble();
    return merged;
}

QJsonObject PreferencesValues::toJson() const
{
    // Every field is always written, the PIN as JSON null when there is none, so a stored object
    // never lacks a key.
    return QJsonObject {
        { QStringLiteral("language"), language },
        { QStringLiteral("themeMode"), themeMode },
        { QStringLiteral("notificationsEnabled"), notificationsEnabled },
        { QStringLiteral("lowStockAlerts"), lowStockAlerts },
        { QStringLiteral("posSounds"), posSounds },
        { QStringLiteral("currency"), currency },
        { QStringLiteral("currencySymbolType"), currencySymbolType },
        { QStringLiteral("currencySymbolLang"), currencySymbolLang },
        { QStringLiteral("privacyHidden"), privacyHidden },
        { QStringLiteral("privacyPinHash"),
            privacyPinHash ? QJsonValue(*privacyPinHash) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("taxPercent"), taxPercent },
    };
}
