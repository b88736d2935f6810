/*
 * Writes the recovery copy to disk: a base, and a log whose first frame is a header describing
 * that base, followed by one frame per change. open takes up an existing log only if it still
 * matches the base. append writes the changes as frames, syncs now and then, and folds a long log
 * into a new base. Any doubt sets m_needsRebase, and the next append then rebuilds everything from
 * its own read connection to the database.
 */
#include "host/RecoveryLogWriter.h"

#include "app/CodeError.h"
#include "host/DurableFile.h"
#include "host/RecoveryBaseWriter.h"
#include "host/RecoveryLog.h"
#include "store/PhotoStore.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A log longer than this share of its base is folded into a new base.
constexpr qint64 logShareOfBase = 4;
// A frame written reaches the system's cache at once, so a killed program loses nothing; the
// flush to the disk (against power loss) waits this long, so that it does not queue behind or
// ahead of every sale's own durable commit on the same disk.
constexpr qint64 logSyncIntervalMs = 2000;

QByteArray compactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

RecoveryLogWriter::RecoveryLogWriter(const RecoverySnapshotFiles& files, const QString& databasePath)
    : m_files(files)
    , m_reader(std::make_unique<SqliteDatabase>(databasePath))
    , m_photos(std::make_unique<PhotoStore>(*m_reader))
{
}

RecoveryLogWriter::~RecoveryLogWriter() = default;

void RecoveryLogWriter::openLogForAppend()
{
    m_log.close();
    m_log.setFileName(m_files.logPath());
    if (!m_log.open(QIODevice::ReadWrite))
        throw CodeError(QStringLiteral("recovery_write_failed"), m_log.errorString());
}

QString RecoveryLogWriter::staleMarkerPath() const
{
    return m_files.basePath() + QStringLiteral(".behind");
}

void RecoveryLogWriter::open()
{
    m_files.ensureDirectory();
    // Every early return below leaves the rebase pending. The cases are a missing base, a leftover
    // next log from an interrupted rebase, a stale marker, an empty or unreadable log, or a header
    // whose size does not match the base.
    m_needsRebase = true;
    const QFileInfo base(m_files.basePath());
    if (!base.exists() || QFileInfo::exists(m_files.nextLogPath()) || QFileInfo::exists(staleMarkerPath()))
        return;
    const RecoveryLog::Contents contents = RecoveryLog::read(m_files.logPath());
    if (contents.frames.isEmpty())
        return;
    const QJsonObject header = QJsonDocument::fromJson(contents.frames.first().payload).object();
    if (header.value(QStringLiteral("size")).toInteger(-1) != base.size())
        return;
    // The photos in the base and those already carried by frames are remembered, so addNewPhotos
    // does not write them again.
    for (const QJsonValue photo : header.value(QStringLiteral("photos")).toArray())
        m_knownPhotos.insert(photo.toString());
    for (const RecoveryLog::Frame& frame : contents.frames) {
        // The sequence continues from the highest one read, so new frames keep counting upward.
        m_sequence = qMax(m_sequence, frame.sequence);
        const QJsonObject photos
            = QJsonDocument::fromJson(frame.payload).object().value(QStringLiteral("photos")).toObject();
        for (auto it = photos.begin(); it != photos.end(); ++it)
            m_knownPhotos.insert(it.key());
    }
    openLogForAppend();
    // A frame cut short by a crash would hide every frame written after it.
    if (!m_log.resize(contents.validLength) || !m_log.seek(contents.validLength))
        return;
    // m_baseSize is set only once the log is trimmed and positioned, which clears the rebase flag.
    m_baseSize = base.size();
    m_needsRebase = false;
}

void RecoveryLogWriter::addNewPhotos(QJsonObject& change)
{
    QJsonObject photos;
    // Each put is [rowId, key, pos, body]; only product bodies with a photo reference that is not
    // yet known are considered.
    for (const QJsonValue put : change.value(QStringLiteral("put")).toArray()) {
        const QJsonArray parts = put.toArray();
        const QString body = parts.at(3).toString();
        if (parts.at(1).toString() != WebKeys::products || !body.contains(QLatin1String("photo:sha256:")))
            continue;
        const QString reference
            = QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("image_path")).toString();
        if (!PhotoStore::isReference(reference) || m_knownPhotos.contains(reference))
            continue;
        // A photo with no data URI is skipped and stays unknown, so a later put of it is tried
        // again.
        if (const std::optional<QString> uri = m_photos->dataUri(reference)) {
            photos.insert(reference, *uri);
            m_knownPhotos.insert(reference);
        }
    }
    if (!photos.isEmpty())
        change.insert(QStringLiteral("photos"), photos);
}

void RecoveryLogWriter::append(const QList<QJsonObject>& changes)
{
    for (const QJsonObject& change : changes) {
        // A resync anywhere in the batch turns the whole batch into a rebase.
        if (change.value(QStringLiteral("resync")).toBool())
            m_needsRebase = true;
    }
    if (m_needsRebase) {
        // The new base already holds these changes.
        rebase();
        return;
    }
    // With no rebase pending, an empty batch such as the one from saveWindowsRecovery writes
    // nothing.
    if (changes.isEmpty())
        return;
    QByteArray frames;
    for (QJsonObject change : changes) {
        addNewPhotos(change);
        frames.append(RecoveryLog::encode(++m_sequence, compactJson(change)));
    }
    // The batch goes out in one write and is flushed to the system; a failure leaves a possibly
    // partial tail, so the rebase flag is set before throwing.
    if (m_log.write(frames) != frames.size() || !m_log.flush()) {
        m_needsRebase = true;
        throw CodeError(QStringLiteral("recovery_write_failed"), m_log.errorString());
    }
    m_unsynced = true;
    // m_sinceSync is invalid until the first sync, so the first batch is synced at once. Later
    // frames wait for an append at least 2000 ms after the last sync, or for the destructor's
    // syncToDisk.
    if (!m_sinceSync.isValid() || m_sinceSync.hasExpired(logSyncIntervalMs))
        syncToDisk();
    if (m_log.size() * logShareOfBase > m_baseSize)
        rebase();
}

void RecoveryLogWriter::syncToDisk()
{
    if (!m_unsynced || !m_log.isOpen())
        return;
    if (!DurableFile::syncToDisk(m_log))
        throw CodeError(QStringLiteral("recovery_write_failed"), m_log.errorString());
    m_unsynced = false;
    m_sinceSync.start();
}

void RecoveryLogWriter::rebase()
{
    // The flag goes up first, so a throw anywhere below leaves the rebase pending for the next
    // append.
    m_needsRebase = true;
    m_files.ensureDirectory();
    m_log.close();
    // When the base is left to the program, only the marker is written. The flag stays set, so
    // every later append repeats this step, and open refuses the old log while the marker exists.
    if (m_rebaseDeferred) {
        QFile marker(staleMarkerPath());
        if (!marker.open(QIODevice::WriteOnly))
            throw CodeError(QStringLiteral("recovery_write_failed"), marker.errorString());
        return;
    }
    // The base is built under the temporary path, so the current base stays in place while the new
    // one is read out.
    RecoveryBaseWriter::Result base = RecoveryBaseWriter(*m_reader).write(m_files.temporaryPath());

    QJsonArray photos;
    for (const QString& photo : std::as_const(base.photos))
        photos.append(photo);
    const QJsonObject header { { QStringLiteral("base"), QString::fromLatin1(base.sha256Hex) },
        { QStringLiteral("size"), base.size }, { QStringLiteral("rows"), base.rows },
        { QStringLiteral("photos"), photos } };
    // The header frame is written under the next-log path first; if the program stops before the
    // renames, open sees that file and rebuilds.
    const QString failure = DurableFile::replaceWith(m_files.nextLogPath(),
        m_files.nextLogPath() + QStringLiteral(".part"), RecoveryLog::encode(++m_sequence, compactJson(header)));
    if (!failure.isEmpty())
        throw CodeError(QStringLiteral("recovery_write_failed"), failure);
    // The previous base stays readable until the new one is in place, its log beside it.
    if (QFileInfo::exists(m_files.basePath())) {
        QFile::remove(m_files.previousPath());
        if (!DurableFile::renameReplacing(m_files.basePath(), m_files.previousPath()))
            throw CodeError(QStringLiteral("recovery_write_failed"), m_files.previousPath());
    }
    // The base goes into place before its log. Between the two renames the old log's header size
    // no longer matches, and open rejects it.
    if (!DurableFile::renameReplacing(m_files.temporaryPath(), m_files.basePath())
        || !DurableFile::renameReplacing(m_files.nextLogPath(), m_files.logPath()))
        throw CodeError(QStringLiteral("recovery_write_failed"), m_files.basePath());
    openLogForAppend();
    // The log now holds only the header, written through DurableFile::replaceWith, so appends
    // start after it and nothing is counted as unsynced.
    m_log.seek(m_log.size());
    m_unsynced = false;
    QFile::remove(staleMarkerPath());
    // Only photos embedded in this base count as known; photos carried by the old log are dropped
    // along with it.
    m_knownPhotos = base.photos;
    m_baseSize = base.size;
    m_needsRebase = false;
}
