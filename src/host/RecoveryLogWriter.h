#pragma once

#include "host/RecoverySnapshotFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class PhotoStore;
class SqliteDatabase;

// The recovery copy's files as one worker thread keeps them: changes appended to the log as
// framed entries, and a new base streamed from the store when there is none, when the log
// passes a quarter of it, or when the log can no longer be trusted.
class RecoveryLogWriter
{
public:
    RecoveryLogWriter(const RecoverySnapshotFiles& files, const QString& databasePath);
    ~RecoveryLogWriter();

    // Takes up the log left by an earlier run, dropping a torn last frame.
    void open();
    void append(const QList<QJsonObject>& changes);
    void requireRebase() { m_needsRebase = true; }
    // A short-lived process (the command-line tool) leaves a new base to the program: it marks
    // the copy as behind instead, and the program's next start rebuilds it.
    void setRebaseDeferred(bool deferred) { m_rebaseDeferred = deferred; }
    void rebase();
    // Pushes appended frames past the operating system's cache.
    void syncToDisk();

private:
    void addNewPhotos(QJsonObject& change);
    void openLogForAppend();
    QString staleMarkerPath() const;

    RecoverySnapshotFiles m_files;
    std::unique_ptr<SqliteDatabase> m_reader;
    std::unique_ptr<PhotoStore> m_photos;
    QFile m_log;
    quint64 m_sequence = 0;
    qint64 m_baseSize = 0;
    QSet<QString> m_knownPhotos;
    QElapsedTimer m_sinceSync;
    bool m_unsynced = false;
    bool m_needsRebase = true;
    bool m_rebaseDeferred = false;
};
