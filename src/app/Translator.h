#pragma once

#include <QString>
#include <QVariantMap>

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
    static QString translate(const QString& key, const QVariantMap& params = {});
    static QString translate(Language language, const QString& key, const QVariantMap& params = {});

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
