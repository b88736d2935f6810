/*
 * Measurement helpers for the Linux benchmarks: they read counters from /proc and /sys, drop or
 * rebuild a file's page cache, time the disk's durable append, copy a data directory, and read a
 * store's schema and record counts through SqliteDatabase. Most failures yield 0, an empty result,
 * false or a placeholder CPU name rather than an error. Only durableAppendTimes throws.
 */
#include "BenchSupport.h"

#include "Stopwatch.h"
#include "app/DataDirectory.h"
#include "store/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Returns the value on the first line that starts with "field:". For example "VmHWM:    12345 kB"
// gives 12345. An unreadable file, a missing field or a non-numeric value gives 0.
qint64 fieldOf(const QString& path, const char* field, bool kib)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // The colon is part of the prefix, so a field whose name merely starts with the requested one
    // does not match.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size()).trimmed();
        // The /proc/self/io lines carry no unit, so their callers pass kib as false.
        if (kib && value.endsWith(" kB"))
            value.chop(3);
        return value.trimmed().toLongLong();
    }
    return 0;
}

} // namespace

qint64 processStatusKiB(const char* field)
{
    return fieldOf(QStringLiteral("/proc/self/status"), field, true);
}

qint64 processIoBytes(const char* field)
{
    return fieldOf(QStringLiteral("/proc/self/io"), field, false);
}

qint64 deviceBytesWritten(const QString& path)
{
    struct stat info
    {
    };
    // st_dev is the device of the filesystem that holds path. Its major:minor pair names the
    // matching /sys/dev/block entry.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    QFile file(QStringLiteral("/sys/dev/block/%1:%2/stat").arg(major(info.st_dev)).arg(minor(info.st_dev)));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The seventh field counts 512-byte sectors written.
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    // For example, 1000 sectors read as 512000 bytes. A stat line with fewer than seven fields
    // gives 0.
    return fields.size() > 6 ? fields.at(6).toLongLong() * 512 : 0;
}

QJsonObject memoryFigures()
{
    return { { QStringLiteral("vmHWMKiB"), static_cast<double>(processStatusKiB("VmHWM")) },
        { QStringLiteral("vmRSSKiB"), static_cast<double>(processStatusKiB("VmRSS")) } };
}

void evictFromPageCache(const QString& path)
{
    // A file that cannot be opened is left alone. The results of fdatasync and posix_fadvise are
    // not checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Each sample times one 4 KiB write plus its fdatasync. O_TRUNC and O_APPEND make every run grow
// the same fresh file from zero.
Samples durableAppendTimes(const QString& directory, int count)
{
    const QByteArray path = QFile::encodeName(QDir(directory).filePath(QStringLiteral("disk-floor.tmp")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create the disk floor file");
    const QByteArray block(4096, 'x');
    Samples samples;
    bool failed = false;
    // The loop stops at the first failure. That attempt's time is still added, but the whole
    // result is then discarded by the throw.
    for (int i = 0; i < count && !failed; ++i) {
        Stopwatch clock;
        // A short write counts as failure, and the || skips fdatasync when the write already
        // failed.
        failed = ::write(fd, block.constData(), block.size()) != block.size() || ::fdatasync(fd) != 0;
        samples.add(clock.elapsedMs());
    }
    ::close(fd);
    ::unlink(path.constData());
    if (failed)
        throw std::runtime_error("write or fdatasync failed on the disk floor file");
    return samples;
}

namespace {

// Written back now, so the copy's write-back does not share the disk with a measurement. Then
// read again page by page: a copy leaves large folios in the page cache, and /proc/self/io
// write_bytes counts a whole folio for a 4 KiB write into one, which a store's own reads of
// single pages would not have built.
bool syncAndRecache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // The order matters: syncing makes the pages clean so DONTNEED can drop them, and RANDOM turns
    // off readahead so the following read loads pages one at a time.
    bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0
        && ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM) == 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    ssize_t got = 0;
    // It reads 1 MiB chunks until read returns 0 at end of file or -1 on error. Only a clean end
    // of file keeps ok true.
    while (ok && (got = ::read(fd, buffer.data(), buffer.size())) > 0) { }
    ok = ok && got == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool copyDirectoryFiles(const QString& from, const QString& to)
{
    QDir target(to);
    // An existing target directory is reused.
    if (!target.exists() && !QDir().mkpath(to))
        return false;
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files)) {
        const QString destination = target.filePath(info.fileName());
        // QFile::copy does not overwrite, so any earlier copy is removed first.
        QFile::remove(destination);
        if (!QFile::copy(info.filePath(), destination))
            return false;
        if (!syncAndRecache(destination))
            return false;
    }
    return true;
}

qint64 directorySize(const QString& path)
{
    qint64 total = 0;
    // Only regular files directly in the directory are counted.
    for (const QFileInfo& info : QDir(path).entryInfoList(QDir::Files))
        total += info.size();
    return total;
}

QString storeSchema(const QString& databasePath)
{
    SqliteDatabase database(databasePath);
    // Each sqlite_schema row becomes "type name sql", and the rows are joined with newlines
    // (char(10)) in name order. When the query yields no row, the function returns an empty
    // string.
    SqliteDatabase::Query query(database,
        "SELECT group_concat(line, char(10)) FROM (SELECT type || ' ' || name || ' ' || coalesce(sql, '') AS line "
        "FROM sqlite_schema ORDER BY name)");
    return query.next() ? query.text(0) : QString();
}

qint64 storedRecordCount(const QString& dataDirectory, const QString& key)
{
    SqliteDatabase database(businessDatabasePath(dataDirectory));
    SqliteDatabase::Query query(
        database, "SELECT count(*) FROM records WHERE cid = (SELECT cid FROM collections WHERE key = ?1)");
    query.bind(1, key);
    return query.next() ? query.integer(0) : 0;
}

QString cpuModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("unknown CPU");
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Only the first "model name" line is used, with everything after its colon trimmed.
        if (line.startsWith("model name"))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    }
    return QStringLiteral("unknown CPU");
}
