#include "store/LocalStore.h"

#include "app/CodeError.h"
#include "app/JsonText.h"
#include "store/CashSourceSaver.h"
#include "store/JsonObjectKeys.h"
#include "store/RecoveryCopyHost.h"
#include "store/WebKeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStore, "tillvane.store")

namespace {

QString arrayText(const QJsonArray& records)
{
    return jsonText(records);
}

QJsonArray parseCollection(const QString& key, const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw CodeError(QStringLiteral("invalid_collection"), key + QStringLiteral(": ") + error.errorString());
    if (!document.isArray())
        throw CodeError(QStringLiteral("invalid_collection"), key + QStringLiteral(": not an array"));
    return document.array();
}

bool isRestorableKey(const QString& key)
{
    return key.startsWith(QLatin1String("@tillvane:")) || key == QLatin1String("tillvane_partners")
        || key == QLatin1String("tillvane_partner_transactions");
}

} // namespace

LocalStore::LocalStore(const QString& databasePath)
    : m_database(databasePath)
    , m_storage(m_database)
{
}

LocalStore::~LocalStore() = default;

void LocalStore::setCashSourceSaver(CashSourceSaver* saver)
{
    std::lock_guard lock(m_mutex);
    m_cashSourceSaver = saver;
}

void LocalStore::setRecoveryCopyHost(RecoveryCopyHost* host)
{
    std::lock_guard lock(m_mutex);
    m_recoveryHost = host;
}

bool LocalStore::isReady() const
{
    std::lock_guard lock(m_mutex);
    return m_ready;
}

void LocalStore::ensureReady()
{
    std::lock_guard lock(m_mutex);
    if (!m_ready)
        runReadinessStep();
}

void LocalStore::runReadinessStep()
{
    if (m_recoveryHost)
        m_recoveryHost->recoverWindowsData();
    applyFullRestoreJournal();
    applyStorageJournal();
    refreshRecoveryCopy();
    m_ready = true;
}

void LocalStore::applyFullRestoreJournal()
{
    const std::optional<QString> text = m_storage.getItem(WebKeys::fullRestoreJournal);
    if (!text)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw CodeError(QStringLiteral("invalid_restore_journal"));
    const QJsonObject entries = document.object();
    for (const QString& key : jsonObjectKeysInOrder(*text)) {
        const QJsonValue value = entries.value(key);
        if (!isRestorableKey(key) || !value.isString())
            throw CodeError(QStringLiteral("invalid_restore_journal"), key);
        m_storage.setItem(key, value.toString());
    }
    m_storage.removeItem(WebKeys::fullRestoreJournal);
    m_cache.clear();
}

void LocalStore::applyStorageJournal()
{
    const std::optional<QString> text = m_storage.getItem(WebKeys::storageBatchJournal);
    if (!text)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray())
        throw CodeError(QStringLiteral("invalid_storage_journal"));
    CollectionBatch entries;
    QList<QString> texts;
    for (const QJsonValue& pair : document.array()) {
        const QJsonArray parts = pair.toArray();
        if (!pair.isArray() || parts.size() != 2 || !parts.at(0).isString() || !parts.at(1).isArray())
            throw CodeError(QStringLiteral("invalid_storage_journal"));
        entries.append({parts.at(0).toString(), parts.at(1).toArray()});
        texts.append(arrayText(parts.at(1).toArray()));
    }
    applyBatch(entries, texts);
}

void LocalStore::applyBatch(const CollectionBatch& entries, const QList<QString>& texts)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto& [key, records] = entries.at(i);
        if (!offerToCashLedger(key, records))
            m_storage.setItem(key, texts.at(i));
    }
    for (const auto& [key, records] : entries)
        m_cache.insert(key, records);
    m_storage.removeItem(WebKeys::storageBatchJournal);
    refreshRecoveryCopy();
}

bool LocalStore::offerToCashLedger(const QString& key, const QJsonArray& records)
{
    return m_cashSourceSaver && m_cashSourceSaver->saveCashSource(key, records);
}

void LocalStore::refreshRecoveryCopy()
{
    if (!m_recoveryHost)
        return;
    try {
        m_recoveryHost->saveWindowsRecovery();
    } catch (const std::exception& error) {
        qCWarning(lcStore) << "Recovery copy refresh failed:" << error.what();
    }
}

QJsonArray LocalStore::webLoad(const QString& key)
{
    std::lock_guard lock(m_mutex);
    try {
        ensureReady();
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return cached.value();
        QJsonArray records = parseCollection(key, m_storage.getItem(key));
        m_cache.insert(key, records);
        return records;
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("webLoad failed for %1:").arg(key) << error.what();
        throw;
    }
}

void LocalStore::webSave(const QString& key, const QJsonArray& records)
{
    std::lock_guard lock(m_mutex);
    ensureReady();
    if (!offerToCashLedger(key, records))
        m_storage.setItem(key, arrayText(records));
    m_cache.insert(key, records);
    refreshRecoveryCopy();
}

void LocalStore::webSaveBatch(const CollectionBatch& entries)
{
    std::lock_guard lock(m_mutex);
    ensureReady();
    QList<QString> texts;
    texts.reserve(entries.size());
    QString journal = QStringLiteral("[");
    for (const auto& [key, records] : entries) {
        texts.append(arrayText(records));
        if (journal.size() > 1)
            journal += u',';
        journal += u'[' + jsonText(key) + u',' + texts.constLast() + u']';
    }
    journal += u']';
    try {
        m_storage.setItem(WebKeys::storageBatchJournal, journal);
    } catch (...) {
        m_cache.clear();
        throw;
    }
    // From here until the journal is gone, a failure leaves the store to be completed from it.
    m_ready = false;
    try {
        applyBatch(entries, texts);
    } catch (...) {
        m_cache.clear();
        throw;
    }
    m_ready = true;
}

void LocalStore::webClear(const QString& key)
{
    std::lock_guard lock(m_mutex);
    ensureReady();
    m_cache.insert(key, QJsonArray());
    try {
        m_storage.setItem(key, QStringLiteral("[]"));
        refreshRecoveryCopy();
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("webClear failed for %1:").arg(key) << error.what();
    }
}

void LocalStore::invalidateWebCache()
{
    std::lock_guard lock(m_mutex);
    m_cache.clear();
}
