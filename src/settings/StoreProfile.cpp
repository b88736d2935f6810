/*
 * Keeps the store name and the onboarding flag in a SettingsDocument. profileFrom reads an object
 * forgivingly and objectFrom writes both fields. Every load or save ends in publish, which sets
 * the members and emits changed(). The onboarding calls publish first and save after, and they
 * swallow the save's failure.
 */
#include "settings/StoreProfile.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStoreProfile, "tillvane.app")

namespace {

struct Profile
{
    QString storeName;
    bool onboardingDone = false;
};

Profile profileFrom(const QJsonObject& object)
{
    const QJsonValue name = object.value(QLatin1String("storeName"));
    const QJsonValue done = object.value(QLatin1String("onboardingDone"));
    // A non-text name gives an empty one, and anything but true leaves onboarding not done.
    return Profile { name.isString() ? name.toString() : QString(), done.isBool() && done.toBool() };
}

QJsonObject objectFrom(const Profile& profile)
{
    return QJsonObject { { QStringLiteral("storeName"), profile.storeName },
        { QStringLiteral("onboardingDone"), profile.onboardingDone } };
}

} // namespace

QString sanitizeStoreName(const QJsonValue& name)
{
    if (!name.isString())
        return QString();
    QString text = name.toString().simplified();
    if (text.size() > STORE_NAME_MAX_LENGTH) {
        // For example, 61 characters are cut to 60, or to 59 when the 60th is a high surrogate,
        // and the trim can shorten the result further.
        qsizetype length = STORE_NAME_MAX_LENGTH;
        // Never leave half of a surrogate pair at the end.
        if (text.at(length - 1).isHighSurrogate())
            --length;
        text = text.left(length).trimmed();
    }
    return text;
}

StoreProfile::StoreProfile(SplitStorage& storage, QObject* parent)
    : QObject(parent)
    , m_document(storage, storageKey, QStringLiteral("store profile"), lcStoreProfile, objectFrom(Profile()), this)
{
}

StoreProfile::~StoreProfile() = default;

QFuture<void> StoreProfile::load()
{
    return m_document.load([](const QJsonValue& stored) { return objectFrom(profileFrom(stored.toObject())); },
        [this](const QJsonObject& document, bool) {
            m_ready = true;
            const Profile profile = profileFrom(document);
            publish(profile.storeName, profile.onboardingDone);
        });
}

QFuture<void> StoreProfile::save(const QJsonObject& fields)
{
    // No refused callback is given, so a failed write leaves the shown profile as it was.
    return m_document.merge(fields, [this](const QJsonObject& saved) {
        const Profile profile = profileFrom(saved);
        publish(profile.storeName, profile.onboardingDone);
    });
}

QFuture<void> StoreProfile::saveStoreName(const QString& name)
{
    // The QString is passed to the sanitizer as a text QJsonValue.
    return save({ { QStringLiteral("storeName"), sanitizeStoreName(name) } });
}

QFuture<void> StoreProfile::completeOnboarding(const QString& name)
{
    const QString storeName = sanitizeStoreName(name);
    publish(storeName, true);
    // Already shown; a refused write has been warned about and does not take it back.
    return save({ { QStringLiteral("storeName"), storeName }, { QStringLiteral("onboardingDone"), true } })
        .onFailed([] {});
}

QFuture<void> StoreProfile::replayOnboarding()
{
    // Keeps the current name and only clears the flag.
    publish(m_storeName, false);
    return save({ { QStringLiteral("onboardingDone"), false } }).onFailed([] {});
}

void StoreProfile::publish(const QString& storeName, bool onboardingDone)
{
    m_storeName = storeName;
    m_onboardingDone = onboardingDone;
    emit changed();
}
