#include "settings/StoreProfile.h"

#include "app/JsonText.h"
#include "store/SplitStorage.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStoreProfile, "tillvane.app")

struct StoreProfile::QueueState
{
    QJsonObject object { { QStringLiteral("storeName"), QString() }, { QStringLiteral("onboardingDone"), false } };
};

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
    , m_storage(storage)
    , m_queueState(std::make_shared<QueueState>())
    , m_queue(QStringLiteral("store-profile"))
{
}

StoreProfile::~StoreProfile() = default;

QFuture<void> StoreProfile::load()
{
    auto state = m_queueState;
    SplitStorage* storage = &m_storage;
    return m_queue
        .run([state, storage] {
            Profile profile;
            try {
                if (const std::optional<QString> text = storage->getItem(storageKey)) {
                    bool ok = false;
                    const QJsonValue parsed = parseJsonText(*text, &ok);
                    if (ok)
                        profile = profileFrom(parsed.toObject());
                    else
                        qCWarning(lcStoreProfile) << "Error loading store profile: stored text is not JSON";
                }
            } catch (const std::exception& error) {
                qCWarning(lcStoreProfile) << "Error loading store profile:" << error.what();
            } catch (...) {
                qCWarning(lcStoreProfile) << "Error loading store profile";
            }
            state->object = objectFrom(profile);
            return profile;
        })
        .then(this, [this](const Profile& profile) {
            m_ready = true;
            publish(profile.storeName, profile.onboardingDone);
        });
}

QFuture<void> StoreProfile::save(const QJsonObject& fields)
{
    auto state = m_queueState;
    SplitStorage* storage = &m_storage;
    return m_queue
        .run([state, storage, fields] {
            QJsonObject object = state->object;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                object.insert(it.key(), it.value());
            try {
                storage->setItem(storageKey, jsonText(object));
            } catch (const std::exception& error) {
                qCWarning(lcStoreProfile) << "Error saving store profile:" << error.what();
                throw;
            }
            state->object = object;
            return profileFrom(object);
        })
        .then(this, [this](const Profile& profile) { publish(profile.storeName, profile.onboardingDone); });
}

QFuture<void> StoreProfile::saveStoreName(const QString& name)
{
    return save({ { QStringLiteral("storeName"), sanitizeStoreName(name) } });
}

QFuture<void> StoreProfile::completeOnboarding(const QString& name)
{
    const QString storeName = sanitizeStoreName(name);
    publish(storeName, true);
    return save({ { QStringLiteral("storeName"), storeName }, { QStringLiteral("onboardingDone"), true } })
        .onFailed(this, [] {});
}

QFuture<void> StoreProfile::replayOnboarding()
{
    publish(m_storeName, false);
    return save({ { QStringLiteral("onboardingDone"), false } }).onFailed(this, [] {});
}

void StoreProfile::publish(const QString& storeName, bool onboardingDone)
{
    m_storeName = storeName;
    m_onboardingDone = onboardingDone;
    emit changed();
}
