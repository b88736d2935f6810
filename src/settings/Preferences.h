#pragma once

#include "settings/PreferencesValues.h"
#include "settings/SettingsDocument.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>

class SplitStorage;

// The preferences under "@tillvane:preferences:v1": loaded once, saved by merging the given
// fields over the current ones, one save at a time on a queue of their own. Lives on the UI
// thread; results are published there and announced with changed().
class Preferences : public QObject
{
    Q_OBJECT
public:
    static inline const QString storageKey = QStringLiteral("@tillvane:preferences:v1");

    explicit Preferences(SplitStorage& storage, QObject* parent = nullptr);
    ~Preferences() override;

    // Reads the stored object. On success the translation language follows it; on failure the
    // defaults stay and hasError() is set. Either way isReady() is true when the future is done.
    QFuture<void> load();

    bool isReady() const { return m_ready; }
    bool hasError() const { return m_error; }
    const PreferencesValues& values() const { return m_values; }

    bool isRightToLeft() const { return m_values.language != QLatin1String("fr"); }
    QString direction() const { return isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr"); }

    QFuture<void> setLanguage(const QString& language);
    QFuture<void> setThemeMode(const QString& mode);
    QFuture<void> setNotificationsEnabled(bool enabled);
    QFuture<void> setLowStockAlerts(bool enabled);
    QFuture<void> setPosSounds(bool enabled);
    QFuture<void> setCurrencyCode(const QString& code); // trimmed and upper-cased
    QFuture<void> setCurrencySymbolType(const QString& type);
    QFuture<void> setCurrencySymbolLang(const QString& script);
    QFuture<void> setPrivacyHidden(bool hidden);
    QFuture<void> setPrivacyPinHash(const std::optional<QString>& hash);
    QFuture<void> setTaxPercent(double percent);

    // Merges the fields over the current preferences and writes the whole object. The merge
    // does not re-check values. On success the new values are published and the error cleared;
    // on failure hasError() is set and the future fails.
    QFuture<void> save(const QJsonObject& fields);

signals:
    void changed();

private:
    void publish(const PreferencesValues& values);

    SettingsDocument m_document;
    PreferencesValues m_values;
    bool m_ready = false;
    bool m_error = false;
};
