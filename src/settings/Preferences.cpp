/*
 * Builds the preferences on a SettingsDocument. load adopts the stored object through the
 * forgiving reader, and save merges fields as given. Both end in publish, which updates the held
 * values, the translation language and the currency display before changed() fires. A failure only
 * sets the error flag. Because every load and save passes through the document's queue, a save
 * asked for right after load builds on the loaded object.
 */
#include "settings/Preferences.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPreferences, "tillvane.app")

namespace {

// The stored copy holds the values as they were set, unchecked, like the setters' merge.
PreferencesValues valuesOf(const QJsonObject& document)
{
    // Starting from the defaults means a field missing from the object keeps its default, while a
    // present one is taken as it is.
    return PreferencesValues().mergedAsIs(document);
}

} // namespace

// The defaults' JSON is the document's copy until load replaces it, so a save made before load
// merges over the defaults.
Preferences::Preferences(SplitStorage& storage, QObject* parent)
    : QObject(parent)
    , m_document(storage, storageKey, QStringLiteral("preferences"), lcPreferences, PreferencesValues().toJson(), this)
{
}

Preferences::~Preferences() = default;

QFuture<void> Preferences::load()
{
    return m_document.load(
        // Anything but an object holds no field, so every field takes its default.
        [](const QJsonValue& stored) { return PreferencesValues::fromJson(stored.toObject()).toJson(); },
        [this](const QJsonObject& document, bool failed) {
            // `failed` is set only when the stored text could not be read; a store with nothing
            // under the key is no error.
            m_error = failed;
            m_ready = true;
            publish(valuesOf(document));
        });
}

QFuture<void> Preferences::save(const QJsonObject& fields)
{
    return m_document.merge(
        fields,
        [this](const QJsonObject& saved) {
            m_error = false;
            publish(valuesOf(saved));
        },
        [this] {
            // The values stay as they were; changed() still fires so views can show hasError().
            m_error = true;
            emit changed();
        });
}

void Preferences::publish(const PreferencesValues& values)
{
    m_values = values;
    setTranslationLanguage(values.language);
    setCurrencyDisplay(values.currency, values.currencySymbolType, values.currencySymbolLang);
    emit changed();
}

QFuture<void> Preferences::setLanguage(const QString& language)
{
    return save({ { QStringLiteral("language"), language } });
}

QFuture<void> Preferences::setThemeMode(const QString& mode)
{
    return save({ { QStringLiteral("themeMode"), mode } });
}

QFuture<void> Preferences::setNotificationsEnabled(bool enabled)
{
    return save({ { QStringLiteral("notificationsEnabled"), enabled } });
}

QFuture<void> Preferences::setLowStockAlerts(bool enabled)
{
    return save({ { QStringLiteral("lowStockAlerts"), enabled } });
}

QFuture<void> Preferences::setPosSounds(bool enabled)
{
    return save({ { QStringLiteral("posSounds"), enabled } });
}

QFuture<void> Preferences::setCurrencyCode(const QString& code)
{
    return save({ { QStringLiteral("currency"), code.trimmed().toUpper() } });
}

QFuture<void> Preferences::setCurrencySymbolType(const QString& type)
{
    return save({ { QStringLiteral("currencySymbolType"), type } });
}

QFuture<void> Preferences::setCurrencySymbolLang(const QString& script)
{
    return save({ { QStringLiteral("currencySymbolLang"), script } });
}

QFuture<void> Preferences::setPrivacyHidden(bool hidden)
{
    return save({ { QStringLiteral("privacyHidden"), hidden } });
}

QFuture<void> Preferences::setPrivacyPinHash(const std::optional<QString>& hash)
{
    // A missing hash is sent as JSON null, which the merge turns into no PIN at all.
    return save({ { QStringLiteral("privacyPinHash"), hash ? QJsonValue(*hash) : QJsonValue(QJsonValue::Null) } });
}

QFuture<void> Preferences::setTaxPercent(double percent)
{
    return save({ { QStringLiteral("taxPercent"), percent } });
}
