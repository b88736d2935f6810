/*
 * Keeps one JSON settings object behind a serial queue. load and change each run a task that reads
 * or rewrites the stored text and updates the shared latest copy. deliver then hands the task's
 * snapshot to the owner before it ends the caller's future. Each task captures its own handle on
 * Shared, and merge is change with a shallow overlay of top-level keys.
 */
#include "settings/SettingsDocument.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/JsonText.h"
#include "store/SplitStorage.h"

#include <QLoggingCategory>
#include <QPromise>

#include <exception>
#include <optional>

struct SettingsDocument::Shared
{
    SplitStorage& storage;
    const QString key;
    const QString name;
    const QMessageLogger::CategoryFunction log;
    const RefusedWrite refusedWrite;
    QJsonObject document; // the latest copy; touched only on the queue

    void warn(const char* doing, const QString& detail) const
    {
        qCWarning(log).noquote() << QStringLiteral("Error %1 %2: %3").arg(QLatin1String(doing), name, detail);
    }

    // Undefined when nothing is stored; nothing, after a warning, when the text cannot be read.
    std::optional<QJsonValue> read() const
    {
        try {
            const std::optional<QString> text = storage.getItem(key);
            if (!text)
                return QJsonValue(QJsonValue::Undefined);
            bool ok = false;
            QJsonValue parsed = parseJsonText(*text, &ok);
            if (ok)
                return parsed;
            warn("loading", QStringLiteral("stored text is not JSON"));
        } catch (...) {
            warn("loading", describeFailure(std::current_exception()));
        }
        return std::nullopt;
    }
};

namespace {

struct Snapshot
{
    QJsonObject document;
    // Set only by load, when the stored text could not be read.
    bool failed = false;
};

// The owner takes the snapshot in before the caller's future ends, so whatever the caller does next
// already sees it.
QFuture<void> deliver(QObject* owner, const QFuture<Snapshot>& future, std::function<void(const Snapshot&)> done,
    SettingsDocument::Refused refused)
{
    // Shared so that either callback can finish the same promise; starting it at once keeps the
    // returned future running until one of them does.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(
        owner, future,
        [promise, done](const Snapshot& snapshot) {
            try {
                done(snapshot);
            } catch (...) {
                // An exception thrown by `done` becomes the caller's failure, and the promise is
                // still finished.
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        [promise, refused](const std::exception_ptr& failure) {
            // `refused` runs before the failure is set, so the owner's state has already changed
            // when the caller sees the error.
            if (refused)
                refused();
            promise->setException(failure);
            promise->finish();
        });
    return promise->future();
}

} // namespace

// m_queue is named from m_shared->name because the `name` parameter has already been moved into
// Shared; this works only while m_shared is declared before m_queue.
SettingsDocument::SettingsDocument(SplitStorage& storage, QString key, QString name,
    QMessageLogger::CategoryFunction log, QJsonObject initial, QObject* owner, RefusedWrite refusedWrite)
    : m_owner(owner)
    , m_shared(std::make_shared<Shared>(
          Shared { storage, std::move(key), std::move(name), log, refusedWrite, std::move(initial) }))
    , m_queue(m_shared->name)
{
}

// Members are destroyed in reverse order, so the queue ends before this object drops its handle on
// Shared; queued tasks hold handles of their own.
SettingsDocument::~SettingsDocument() = default;

QFuture<void> SettingsDocument::load(Adopt adopt, Loaded loaded)
{
    auto shared = m_shared;
    QFuture<Snapshot> read = m_queue.run([shared, adopt = std::move(adopt)] {
        const std::optional<QJsonValue> stored = shared->read();
        // An unreadable text is adopted as Undefined and flagged failed; a missing key is also
        // Undefined but is not flagged.
        Snapshot snapshot { adopt(stored.value_or(QJsonValue(QJsonValue::Undefined))), !stored };
        shared->document = snapshot.document;
        return snapshot;
    });
    return deliver(m_owner, read,
        [loaded = std::move(loaded)](const Snapshot& snapshot) { loaded(snapshot.document, snapshot.failed); }, {});
}

QFuture<void> SettingsDocument::change(Edit edit, Saved saved, Refused refused)
{
    auto shared = m_shared;
    QFuture<Snapshot> written = m_queue.run([shared, edit = std::move(edit)] {
        // A copy, so a write refused under Fails leaves the shared copy as it was.
        QJsonObject document = shared->document;
        edit(document);
        try {
            shared->storage.setItem(shared->key, jsonText(document));
        } catch (...) {
            shared->warn("saving", describeFailure(std::current_exception()));
            // A dropped change must not ride along with the next one, or that write is refused too.
            if (shared->refusedWrite == RefusedWrite::Fails)
                throw;
        }
        // Under KeepsChange a refused write still reaches this line, so the next write carries the
        // change.
        shared->document = document;
        return Snapshot { document };
    });
    return deliver(
        m_owner, written, [saved = std::move(saved)](const Snapshot& snapshot) { saved(snapshot.document); },
        std::move(refused));
}

QFuture<void> SettingsDocument::merge(const QJsonObject& fields, Saved saved, Refused refused)
{
    return change(
        [fields](QJsonObject& document) {
            // Top-level keys only: an existing key is replaced whole, nested objects included, and
            // every other key is kept.
            for (auto it = fields.begin(); it != fields.end(); ++it)
                document.insert(it.key(), it.value());
        },
        std::move(saved), std::move(refused));
}
