#pragma once

#include "settings/SettingsDocument.h"

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

class SplitStorage;

constexpr int STORE_NAME_MAX_LENGTH = 60;

// Non-text gives ""; otherwise runs of white space become one space, trimmed, cut to 60.
QString sanitizeStoreName(const QJsonValue& name);

// The shop's profile under "@tillvane:store-profile:v1": the store name and whether the first
// setup was completed. Same load / queued merge-save pattern as the preferences; loading
// failures leave the defaults.
class StoreProfile : public QObject
{
    Q_OBJECT
public:
    static inline const QString storageKey = QStringLiteral("@tillvane:store-profile:v1");

    explicit StoreProfile(SplitStorage& storage, QObject* parent = nullptr);
    ~StoreProfile() override;

    QFuture<void> load();
    QFuture<void> reload() { return load(); }

    bool isReady() const { return m_ready; }
    const QString& storeName() const { return m_storeName; }
    bool onboardingDone() const { return m_onboardingDone; }

    // Sanitised; a failed save reaches the caller.
    QFuture<void> saveStoreName(const QString& name);
    // Publish first, then save; a failed save is ignored.
    QFuture<void> completeOnboarding(const QString& name);
    QFuture<void> replayOnboarding();

signals:
    void changed();

private:
    // Merges the fields over the profile as the queue last wrote it and writes the whole object;
    // publishes on success, fails the future on failure.
    QFuture<void> save(const QJsonObject& fields);
    void publish(const QString& storeName, bool onboardingDone);

    SettingsDocument m_document;
    QString m_storeName;
    bool m_onboardingDone = false;
    bool m_ready = false;
};
