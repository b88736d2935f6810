#include "settings/Preferences.h"

#include "app/CurrencyFormat.h"
#include "app/JsonText.h"
#include "app/Translator.h"
#include "store/SplitStorage.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcPreferences, "tillvane.app")

struct Preferences::QueueState
{
    PreferencesValues values;
    QJsonObject object = PreferencesValues().toJson();
};

namespace {

struct LoadResult
{
    PreferencesValues values;
    bool failed = false;
};

struct SaveResult
{
    PreferencesValues values;
    QJsonObject object;
};

QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

Preferences::Preferences(SplitStorage& storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_queueState(std::make_shared<QueueState>())
    , m_queue(QStringLiteral("preferences"))
    , m_current(m_values.toJson())
{
}

Preferences::~Preferences() = default;

QFuture<void> Preferences::load()
{
    auto state = m_queueState;
    SplitStorage* storage = &m_storage;
    return m_queue
        .run([state, storage] {
            LoadResult result;
            try {
                const std::optional<QString> text = storage->getItem(storageKey);
                if (text) {
                    bool ok = false;
                    const QJsonValue parsed = parseJsonText(*text, &ok);
                    if (!ok) {
                        qCWarning(lcPreferences) << "Error loading preferences: stored text is not JSON";
                        result.failed = true;
                    } else {
                        // Anything but an object holds no field, so every field takes its default.
                        result.values = PreferencesValues::fromJson(parsed.toObject());
                    }
                }
            } catch (...) {
                qCWarning(lcPreferences) << "Error loading preferences:" << describe(std::current_exception());
                result.failed = true;
            }
            state->values = result.values;
            state->object = result.values.toJson();
            return result;
        })
        .then(this, [this](const LoadResult& result) {
            m_error = result.failed;
            m_ready = true;
            m_current = result.values.toJson();
            publish(result.values);
        });
}

QFuture<void> Preferences::save(const QJsonObject& fields)
{
    auto state = m_queueState;
    SplitStorage* storage = &m_storage;
    // The merge runs on the queue, so back-to-back saves each build on the one before.
    return m_queue
        .run([state, storage, fields] {
            QJsonObject object = state->object;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                object.insert(it.key(), it.value());
            const PreferencesValues values = state->values.mergedAsIs(fields);
            try {
                storage->setItem(storageKey, jsonText(object));
            } catch (...) {
                qCWarning(lcPreferences) << "Error saving preferences:" << describe(std::current_exception());
                throw;
            }
            state->object = object;
            state->values = values;
            return SaveResult { values, object };
        })
        .then(this,
            [this](const SaveResult& saved) {
                m_error = false;
                m_current = saved.object;
                publish(saved.values);
            })
        .onFailed(this, [this] {
            m_error = true;
            emit changed();
            throw; // the caller sees the failure too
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
    return save({ { QStringLiteral("privacyPinHash"), hash ? QJsonValue(*hash) : QJsonValue(QJsonValue::Null) } });
}

QFuture<void> Preferences::setTaxPercent(double percent)
{
    return save({ { QStringLiteral("taxPercent"), percent } });
}
