#pragma once

#include "Samples.h"

#include <QJsonObject>
#include <QString>

// Fields of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when unreadable.
qint64 processStatusKiB(const char* field);
// Counters of /proc/self/io ("wchar", "write_bytes", "rchar", "read_bytes"); 0 when unreadable.
// They cover every thread of the process, the data thread included.
qint64 processIoBytes(const char* field);
// Bytes written to the block device that holds `path`, by every process on the machine, from
// /sys/dev/block/<device>/stat; 0 when unreadable. write_bytes counts a whole large folio of the
// page cache for a 4 KiB write into it, so this is the cross-check for what reaches the disk.
qint64 deviceBytesWritten(const QString& path);
// {"vmHWMKiB", "vmRSSKiB"} of this process.
QJsonObject memoryFigures();
// Asks the kernel to drop the file's cached pages, so the next read comes from the disk.
// Only clean pages go; the file is synced first.
void evictFromPageCache(const QString& path);
// The disk's own cost of one durable append: `count` times 4 KiB appended to a new file in the
// directory, each followed by fdatasync, in milliseconds. The file is removed afterwards.
Samples durableAppendTimes(const QString& directory, int count);
// Copies a directory's regular files (not recursive), syncs the copies and leaves them in the page
// cache in single pages, as a store that has been open a while holds them. False on the first failure.
bool copyDirectoryFiles(const QString& from, const QString& to);
qint64 directorySize(const QString& path);
// The tables and indexes of a store file, one line each, in name order. Opening a file through
// SqliteDatabase brings it to this version's schema first, so a path to a new file gives the
// schema this version creates.
QString storeSchema(const QString& databasePath);
// Records of a collection in a data directory's file, read without opening the store.
qint64 storedRecordCount(const QString& dataDirectory, const QString& key);
QString cpuModel();
