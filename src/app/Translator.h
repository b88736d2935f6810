#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

enum class Language
{
    Arabic,
    French
};

// The process-wide translation language and the two message tables (resources :/i18n/ar.json
// and :/i18n/fr.json). Every user-visible text is looked up here when it is shown.
class Translator
{
public:
    static void setLanguage(Language language);
    static Language language();

    // The key's text in the active language with each {name} replaced; a placeholder whose
    // parameter is absent or null stays as written. A key missing from the table shows itself.
    // A counted text is stored per plural form ("key.one", "key.two", "key.few", "key.many",
    // "key.other"); the number in "n", else "count", picks one, falling back to "key.other".
    static QString translate(const QString& key, const QVariantMap& params = {});
    static QString translate(Language language, const QString& key, const QVariantMap& params = {});

    // The plural form of a number in the language's own rules; no number takes "other".
    // French: one below 2. Arabic: zero, one, two, few (3–10), many (11–99) by the last two
    // digits of a whole number; fractions take "other".
    static QString pluralForm(Language language, std::optional<double> number);

    static bool hasKey(Language language, const QString& key);
    static QStringList keys(Language language);
};

QString t(const QString& key, const QVariantMap& params = {});

// "ar" makes Arabic active; anything else French.
void setTranslationLanguage(const QString& language);
QString translationLanguageCode();
// "ar-DZ" while Arabic is active, else "fr-DZ".
QString getLocale();
bool isRightToLeft();

// A parameter value as text: numbers in their plain shortest decimal form (7, 2.5).
QString parameterText(const QVariant& value);
