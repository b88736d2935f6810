/*
 * Implements the collection layer on one SQLite database: whole-array loads and saves, cache
 * patches after record writes, and the readiness step that applies journals left behind and
 * converts whole texts to rows. webLoad answers from the cache or from loadUncached, which reads
 * rows when the key has them and otherwise parses the stored text. Writes go through
 * saveInTransaction inside transaction(). A rollback clears the whole cache, a key written through
 * the split storage loses its cached copy, and the generation counter rises each time so derived
 * caches notice.
 */
#include "store/LocalStore.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "store/BusinessKeys.h"
#include "store/CashSourceObserver.h"
#include "store/JsonObjectKeys.h"
#include "store/RecordFields.h"
#include "store/RecoveryCopyHost.h"
#include "store/WebKeys.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStore, "tillvane.store")

namespace {

QJsonArray parseCollection(const QString& key, const std::optional<QString>& text)
{
    // An absent or empty text is an empty collection; a parse error or a non-array throws
    // invalid_collection, naming the key.
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw CodeError(QStringLiteral("invalid_collection"), key + QStringLiteral(": ") + error.errorString());
    if (!document.isArray())
        throw CodeError(QStringLiteral("invalid_collection"), key + QStringLiteral(": not an array"));
    return document.array();
}

bool isRestorableKey(const QString& key)
{
    // The only keys a full-restore journal may write; any other key makes the whole journal
    // invalid.
    return key.startsWith(QLatin1String("@tillvane:")) || key == QLatin1String("tillvane_partners")
        || key == QLatin1String("tillvane_partner_transactions");
}

// Failures that no retry can cure: the journal's content itself is wrong.
bool isPermanent(const CodeError& error)
{
    const QString& code = error.code();
    // Every code except these two counts as permanent, so applyOrSetAside rethrows only these two
    // and sets the journal aside for all others.
    return code != QLatin1String("backup_storage_failed") && code != QLatin1String("backup_storage_blocked");
}

// WAL pages (4 KiB) worth copying into the file at idle: a checkpoint costs fsyncs of its own,
// so it runs every few hundred sales, not every few.
constexpr int kIdleCheckpointPages = 4096;
// A WAL this long means no idle moment came for a long while.
constexpr int kBusyCheckpointPages = 16384;

} // namespace

LocalStore::LocalStore(const QString& databasePath)
    : m_database(databasePath)
    , m_photos(m_database)
    , m_rows(m_database, m_photos)
    , m_storage(m_database, m_rows)
{
    // A rollback can leave cached copies and the rows' key map out of step with the file, so all
    // of them are forgotten.
    m_database.setRollbackListener([this] { dropCaches(); });
    m_storage.setKeyWrittenListener([this](const QString& key) {
        std::lock_guard lock(m_mutex);
        m_cache.remove(key);
        ++m_cacheGeneration;
    });
}

LocalStore::~LocalStore()
{
    // Members are destroyed after this body, the database last, so the listener is cleared before
    // it can reach dropCaches on members already gone.
    m_database.setRollbackListener({});
}

void LocalStore::setCashSourceObserver(CashSourceObserver* observer)
{
    std::lock_guard lock(m_mutex);
    m_cashObserver = observer;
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

quint64 LocalStore::cacheGeneration() const
{
    std::lock_guard lock(m_mutex);
    return m_cacheGeneration;
}

void LocalStore::ensureReady()
{
    std::lock_guard lock(m_mutex);
    // The mutex is recursive, so callers already holding it (webLoad, transaction) re-enter here.
    if (!m_ready)
        runReadinessStep();
}

bool LocalStore::isCashSource(const QString& key) const
{
    return m_cashObserver && m_cashObserver->isCashSource(key);
}

void LocalStore::dropCaches()
{
    std::lock_guard lock(m_mutex);
    m_cache.clear();
    m_rows.forget();
    ++m_cacheGeneration;
}

void LocalStore::noticeOtherWriters()
{
    // The command-line tool beside the program writes the same file.
    if (m_rows.otherWriterCommitted())
        dropCaches();
}

void LocalStore::runReadinessStep()
{
    // Order matters: journals are applied before the conversion to rows, so keys they write are
    // converted too. m_ready is set only when every step succeeds; a throw leaves it false and the
    // next ensureReady runs all steps again.
    if (m_recoveryHost)
        m_recoveryHost->recoverWindowsData();
    noticeOtherWriters();
    applyFullRestoreJournal();
    applyStorageJournal();
    replayLegacyCashJournal();
    convertWholeTexts();
    refreshRecoveryCopy();
    m_ready = true;
}

void LocalStore::applyFullRestoreJournal()
{
    const std::optional<QString> text = m_storage.getItem(WebKeys::fullRestoreJournal);
    if (!text)
        return;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // The journal is not removed on a throw, so readiness keeps failing until it is dealt with.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw CodeError(QStringLiteral("invalid_restore_journal"));
    const QJsonObject entries = document.object();
    // Entries are applied in the order written in the journal text, not QJsonObject's sorted
    // order; QJsonObject only supplies the values.
    for (const QString& key : jsonObjectKeysInOrder(*text)) {
        const QJsonValue value = entries.value(key);
        if (!isRestorableKey(key) || !value.isString())
            throw CodeError(QStringLiteral("invalid_restore_journal"), key);
        m_storage.setItem(key, value.toString());
    }
    // Removed only after every entry applied; all caches go since any number of keys changed.
    m_storage.removeItem(WebKeys::fullRestoreJournal);
    dropCaches();
}

void LocalStore::setAside(const QString& journalKey, const QString& reason)
{
    // Kept for the developer under a key of its own, out of the store's way.
    const QString asideKey = journalKey + QStringLiteral("#set-aside-") + QString::number(Clock::nowMs());
    const std::optional<QString> text = m_storage.getItem(journalKey);
    // Copy and removal commit together, so the journal is neither lost nor kept twice. With no
    // text, only the removal happens.
    m_database.inTransaction([&] {
        if (text)
            m_database.kvSet(asideKey, *text);
        m_storage.removeItem(journalKey);
    });
    qCWarning(lcStore).noquote() << QStringLiteral("Set aside %1 as %2:").arg(journalKey, asideKey) << reason;
}

void LocalStore::applyStorageJournal()
{
    // Written by older versions before each batch; a batch is now one transaction.
    const std::optional<QString> text = m_storage.getItem(WebKeys::storageBatchJournal);
    if (!text)
        return;
    // Unparsable text gives a null document, which is not an array, so it is set aside like a
    // malformed pair.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    CollectionBatch entries;
    bool wellFormed = document.isArray();
    for (const QJsonValue& pair : document.array()) {
        const QJsonArray parts = pair.toArray();
        // toArray on a non-array answers an empty array, so isArray is checked on the pair itself.
        if (!pair.isArray() || parts.size() != 2 || !parts.at(0).isString() || !parts.at(1).isArray()) {
            wellFormed = false;
            break;
        }
        entries.append({ parts.at(0).toString(), parts.at(1).toArray() });
    }
    if (!wellFormed) {
        setAside(WebKeys::storageBatchJournal, QStringLiteral("invalid_storage_journal"));
        throw CodeError(QStringLiteral("invalid_storage_journal"));
    }
    applyOrSetAside(WebKeys::storageBatchJournal, [&] {
        for (const auto& [key, records] : entries)
            saveInTransaction(key, records);
    });
}

void LocalStore::applyOrSetAside(const QString& journalKey, const std::function<void()>& apply)
{
    try {
        m_database.inTransaction([&] {
            apply();
            m_storage.removeItem(journalKey);
        });
    } catch (const CodeError& error) {
        // A journal whose content can never apply must not keep the shop closed.
        if (!isPermanent(error))
            throw;
        setAside(journalKey, QString::fromUtf8(error.what()));
    }
    dropCaches();
}

void LocalStore::replayLegacyCashJournal()
{
    // Without an observer the cash journal is left untouched.
    if (!m_cashObserver || !m_storage.getItem(WebKeys::cashJournal))
        return;
    applyOrSetAside(WebKeys::cashJournal, [&] {
        StoreTransaction transaction(*this);
        const QJsonObject journal
            = QJsonDocument::fromJson(m_storage.getItem(WebKeys::cashJournal).value_or(QString()).toUtf8()).object();
        const QJsonValue key = journal.value(QStringLiteral("key"));
        const QJsonValue value = journal.value(QStringLiteral("value"));
        // The optional key/value pair is written before the movements are replayed.
        if (key.isString() && value.isString())
            m_storage.setItem(key.toString(), value.toString());
        for (const QJsonValue& entry : journal.value(QStringLiteral("entries")).toArray())
            m_cashObserver->replayMovement(transaction, entry.toObject());
    });
}

void LocalStore::convertWholeTexts()
{
    QStringList keys;
    // Tombstoned entries are skipped; only live row-collection keys are converted, all in one
    // transaction.
    for (const auto& [key, tombstone] : m_database.entryKeys()) {
        if (!tombstone && RecordFields::isRowCollection(key))
            keys.append(key);
    }
    if (keys.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    qCInfo(lcStore).noquote() << QStringLiteral("Converting %1 collections to records").arg(keys.size());
    m_database.inTransaction([&] {
        for (const QString& key : std::as_const(keys)) {
            const SqliteDatabase::Entry entry = m_database.entryGet(key);
            // A text that is not exactly an array's compact form stays as it is, read as before.
            const bool converted = m_rows.replaceFromText(key, entry.value);
            // The timer is started once, so each logged time is cumulative since the conversion
            // began.
            qCInfo(lcStore).noquote() << QStringLiteral("  %1: %2 (%3 ms)")
                                             .arg(key,
                                                 converted ? QStringLiteral("%1 records").arg(m_rows.count(key))
                                                           : QStringLiteral("kept as text"))
                                             .arg(timer.elapsed());
        }
    });
    dropCaches();
}

void LocalStore::afterWriteCommitted()
{
    // Uses the larger threshold, so only a WAL far beyond what idle checkpoints allow is copied
    // right after a write.
    m_database.checkpointIfLarger(kBusyCheckpointPages);
    refreshRecoveryCopy();
}

void LocalStore::refreshRecoveryCopy()
{
    if (!m_recoveryHost)
        return;
    // A failed recovery copy is only logged, so it never fails the write or the readiness step
    // that asked for it.
    try {
        m_recoveryHost->saveWindowsRecovery();
    } catch (const std::exception& error) {
        qCWarning(lcStore) << "Recovery copy refresh failed:" << error.what();
    }
}

QJsonArray LocalStore::loadUncached(const QString& key, QList<qint64>* rowIds)
{
    // rowIds is filled only on the rows path; a row collection not yet converted still parses as
    // text.
    if (RecordFields::isRowCollection(key) && m_rows.hasRows(key))
        return m_rows.load(key, rowIds);
    return parseCollection(key, m_storage.getItem(key));
}

QJsonArray LocalStore::webLoad(const QString& key)
{
    std::lock_guard lock(m_mutex);
    try {
        ensureReady();
        // Inside a transaction the check is left to the call that opened it.
        if (!m_database.inTransaction())
            noticeOtherWriters();
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return cached->records;
        CachedCollection entry;
        entry.records = loadUncached(key, &entry.rowIds);
        // History collections are never cached, so every load reads them anew.
        if (!RecordFields::isHistoryCollection(key))
            m_cache.insert(key, entry);
        return entry.records;
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("webLoad failed for %1:").arg(key) << error.what();
        throw;
    }
}

void LocalStore::saveInTransaction(const QString& key, const QJsonArray& records)
{
    if (!RecordFields::isRowCollection(key)) {
        m_storage.setItem(key, jsonText(records));
        // Cached without row ids, so any later cache patch finds the counts unequal and drops this
        // copy.
        m_cache.insert(key, CachedCollection { records, {}, {}, false });
        return;
    }
    if (isCashSource(key)) {
        StoreTransaction transaction(*this);
        // The observer sees the stored content, read fresh rather than from the cache, next to the
        // new records before the rows change.
        m_cashObserver->sourceReplacing(transaction, key, loadUncached(key, nullptr), records);
    }
    // The row ids come back in the new order and are kept beside the records, so later patches can
    // find a record's position.
    const QList<qint64> rowIds = m_rows.replace(key, records);
    m_cache.remove(key);
    if (RecordFields::isHistoryCollection(key))
        return;
    bool photosMoved = false;
    if (key == WebKeys::products) {
        for (const QJsonValue& value : records) {
            // One inline data: photo is enough to skip caching: the stored rows keep the photo by
            // reference, so these records differ from what a load answers.
            if (value.toObject().value(QStringLiteral("image_path")).toString().startsWith(QLatin1String("data:"))) {
                photosMoved = true;
                break;
            }
        }
    }
    // The cache holds what a load gives back: photos by reference.
    if (!photosMoved)
        m_cache.insert(key, CachedCollection { records, rowIds, {}, false });
}

void LocalStore::webSave(const QString& key, const QJsonArray& records)
{
    transaction([&](StoreTransaction&) { saveInTransaction(key, records); });
}

void LocalStore::webSaveBatch(const CollectionBatch& entries)
{
    // All keys share one transaction, so either every collection is stored or none.
    transaction([&](StoreTransaction&) {
        for (const auto& [key, records] : entries)
            saveInTransaction(key, records);
    });
}

void LocalStore::webClear(const QString& key)
{
    // Unlike webSave, a failure here is logged and not rethrown.
    try {
        webSave(key, QJsonArray());
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("webClear failed for %1:").arg(key) << error.what();
    }
}

void LocalStore::invalidateWebCache()
{
    dropCaches();
}

std::optional<QString> LocalStore::photoDataUri(const QString& reference)
{
    std::lock_guard lock(m_mutex);
    return m_photos.dataUri(reference);
}

void LocalStore::checkpointAtIdle()
{
    m_database.checkpointIfLarger(kIdleCheckpointPages);
}

qsizetype LocalStore::cachedPosition(CachedCollection& cached, qint64 rowId)
{
    // The row id to index map is built lazily: rowIds [7, 3, 9] give {7:0, 3:1, 9:2}, so row 3 is
    // at 1 and an unknown row answers -1.
    if (!cached.positionsValid) {
        cached.positions.clear();
        cached.positions.reserve(cached.rowIds.size());
        for (qsizetype i = 0; i < cached.rowIds.size(); ++i)
            cached.positions.insert(cached.rowIds.at(i), i);
        cached.positionsValid = true;
    }
    return cached.positions.value(rowId, -1);
}

void LocalStore::cacheInserted(const QString& key, const StoredRecord& record, bool atFront)
{
    const auto found = m_cache.find(key);
    if (found == m_cache.end())
        return;
    // A copy without one row id per record cannot be patched, so it is dropped and the next load
    // reads the rows.
    if (found->rowIds.size() != found->records.size()) {
        m_cache.erase(found);
        return;
    }
    // Prepending shifts every index, so the map is rebuilt on the next lookup; appending only adds
    // the new last index, e.g. rowIds [7, 3] plus 12 gives 12 -> 2.
    if (atFront) {
        found->records.prepend(record.body);
        found->rowIds.prepend(record.rowId);
        found->positionsValid = false;
    } else {
        found->records.append(record.body);
        found->rowIds.append(record.rowId);
        if (found->positionsValid)
            found->positions.insert(record.rowId, found->rowIds.size() - 1);
    }
}

LocalStore::CachedCollection* LocalStore::cachedRow(const QString& key, qint64 rowId, qsizetype& position)
{
    const auto found = m_cache.find(key);
    if (found == m_cache.end())
        return nullptr;
    position = cachedPosition(*found, rowId);
    // A copy that cannot be patched goes; the next load reads the rows.
    if (position < 0 || found->rowIds.size() != found->records.size()) {
        m_cache.erase(found);
        return nullptr;
    }
    return &found.value();
}

void LocalStore::cacheUpdated(const QString& key, qint64 rowId, const QJsonObject& record)
{
    qsizetype position = -1;
    if (CachedCollection* cached = cachedRow(key, rowId, position))
        cached->records.replace(position, record);
}

void LocalStore::cacheRemoved(const QString& key, qint64 rowId)
{
    qsizetype position = -1;
    CachedCollection* cached = cachedRow(key, rowId, position);
    if (!cached)
        return;
    cached->records.removeAt(position);
    cached->rowIds.removeAt(position);
    // Removal shifts every later index, so the map is rebuilt on the next lookup.
    cached->positionsValid = false;
}
