/*
 * Keeps the active language in an atomic and the two message tables, loaded from Qt resources on
 * first use, and turns a key plus parameters into display text. translate tries the exact key,
 * then the plural variant chosen by pluralForm, then ".other", and finally shows the key itself.
 * It then replaces each well-formed {name} placeholder with parameterText of that parameter. The
 * free functions wrap the same static state for callers that work with language codes.
 */
#include "app/Translator.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaType>

#include <atomic>
#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcI18n, "tillvane.i18n")

namespace {

// Arabic until setLanguage is called; atomic so any thread can read it without a lock.
std::atomic<Language> s_language { Language::Arabic };

using Table = QHash<QString, QString>;

// An unopenable file gives an empty table, so every key then shows itself; a non-string JSON value
// becomes an empty text.
Table loadTable(const QString& path)
{
    QFile file(path);
    Table table;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcI18n) << "Message table missing:" << path;
        return table;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

// Function-local statics: the first call loads both tables once, whichever language is asked for,
// and C++ makes that initialisation thread-safe.
const Table& tableFor(Language language)
{
    static const Table arabic = loadTable(QStringLiteral(":/i18n/ar.json"));
    static const Table french = loadTable(QStringLiteral(":/i18n/fr.json"));
    return language == Language::Arabic ? arabic : french;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The number that picks a plural form: "n" when given, else "count"; a text that is no number
// (a formatted "1,5") has none.
std::optional<double> pluralNumber(const QVariantMap& params)
{
    // "n" wins whenever present, even if null: {n: null, count: 3} yields no number and so the
    // "other" form.
    const QVariant value
        = params.value(params.contains(QStringLiteral("n")) ? QStringLiteral("n") : QStringLiteral("count"));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // A negative count picks the form of its magnitude: -3 behaves like 3.
    return std::fabs(number);
}

} // namespace

void Translator::setLanguage(Language language)
{
    s_language.store(language);
}

Language Translator::language()
{
    return s_language.load();
}

QString Translator::translate(const QString& key, const QVariantMap& params)
{
    return translate(language(), key, params);
}

QString Translator::translate(Language language, const QString& key, const QVariantMap& params)
{
    const Table& table = tableFor(language);
    // The exact key is tried first, so a text stored without a plural suffix overrides any plural
    // variants.
    auto found = table.constFind(key);
    if (found == table.constEnd()) {
        found = table.constFind(key + u'.' + pluralForm(language, pluralNumber(params)));
        if (found == table.constEnd())
            found = table.constFind(key + QStringLiteral(".other"));
    }
    const QString text = found == table.constEnd() ? key : found.value();
    if (params.isEmpty() || !text.contains(u'{'))
        return text;

    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'{') {
            // Only letters, digits and '_' form a name; "{}" or "{a b}" is copied through
            // character by character.
            qsizetype end = i + 1;
            while (end < text.size() && isNameChar(text.at(end)))
                ++end;
            if (end < text.size() && end > i + 1 && text.at(end) == u'}') {
                const QString name = text.mid(i + 1, end - i - 1);
                const auto param = params.constFind(name);
                // After a failed match only the '{' is copied and scanning resumes after it, so
                // "{{n}}" with n=5 gives "{5}".
                if (param != params.constEnd() && !param.value().isNull() && param.value().isValid()) {
                    out += parameterText(param.value());
                    i = end + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

bool Translator::hasKey(Language language, const QString& key)
{
    return tableFor(language).contains(key);
}

QStringList Translator::keys(Language language)
{
    return tableFor(language).keys();
}

QString Translator::pluralForm(Language language, std::optional<double> number)
{
    if (!number)
        return QStringLiteral("other");
    const double n = *number;
    // French counts 1,5 pièce in the singular; Arabic writes every fraction in one form.
    if (language == Language::French)
        return n < 2 ? QStringLiteral("one") : QStringLiteral("other");
    // Arabic examples: 103 ends in 03 and is "few", 111 is "many", 100 and 102 end in 00 and 02
    // and fall to "other".
    if (n != std::floor(n))
        return QStringLiteral("other");
    // Computed before the exact checks; 0, 1 and 2 are still caught by them because they precede
    // the range tests.
    const int lastTwo = int(std::fmod(n, 100));
    if (n == 0)
        return QStringLiteral("zero");
    if (n == 1)
        return QStringLiteral("one");
    if (n == 2)
        return QStringLiteral("two");
    if (lastTwo >= 3 && lastTwo <= 10)
        return QStringLiteral("few");
    if (lastTwo >= 11)
        return QStringLiteral("many");
    return QStringLiteral("other");
}

QString t(const QString& key, const QVariantMap& params)
{
    return Translator::translate(key, params);
}

void setTranslationLanguage(const QString& language)
{
    // The comparison is exact, so "AR" or "" selects French.
    Translator::setLanguage(language == QStringLiteral("ar") ? Language::Arabic : Language::French);
}

QString translationLanguageCode()
{
    return Translator::language() == Language::Arabic ? QStringLiteral("ar") : QStringLiteral("fr");
}

QString getLocale()
{
    return Translator::language() == Language::Arabic ? QStringLiteral("ar-DZ") : QStringLiteral("fr-DZ");
}

bool isRightToLeft()
{
    return Translator::language() == Language::Arabic;
}

QString parameterText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QStringLiteral("NaN");
        if (std::isinf(number))
            return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        // Shortest round-trip digits without an exponent: 7.0 gives "7", 2.5 gives "2.5".
        return QString::number(number, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Integers, strings and any other type go through QVariant::toString.
        return value.toString();
    }
}
