#pragma once

#include "app/SerialExecutor.h"

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QMessageLogger>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class SplitStorage;

// One JSON object kept as text under one key of the key-value table, read and written on a queue
// of its own so the screens never wait on the store. The queue holds the latest copy: each change
// builds on the one asked for before it, even when the caller did not wait, and lands after it.
// Results reach the owner on the owner's thread; each future ends once the owner has them.
class SettingsDocument
{
public:
    // Turns what was read (undefined when nothing is stored or the text is unreadable) into the
    // copy that changes build on. Runs on the queue.
    using Adopt = std::function<QJsonObject(const QJsonValue& stored)>;
    using Edit = std::function<void(QJsonObject& document)>;
    using Loaded = std::function<void(const QJsonObject& document, bool failed)>;
    using Saved = std::function<void(const QJsonObject& document)>;
    using Refused = std::function<void()>;

    // What a write the store refuses does to its change.
    enum class RefusedWrite
    {
        Fails, // the change is dropped from the copy and the future fails
        KeepsChange, // the change stays in the copy, is handed on as saved, and the next write carries it
    };

    // `name` is what the warnings call the document ("Error loading <name>: …"); `owner` receives
    // the results and outlives nothing queued for it.
    SettingsDocument(SplitStorage& storage, QString key, QString name, QMessageLogger::CategoryFunction log,
        QJsonObject initial, QObject* owner, RefusedWrite refusedWrite = RefusedWrite::Fails);
    // Waits for the queued writes.
    ~SettingsDocument();

    // Reads the stored text and makes it the copy; an unreadable one is warned about and adopted
    // as undefined, with `failed` set.
    QFuture<void> load(Adopt adopt, Loaded loaded);

    // Applies `edit` to the latest copy and writes the whole. A refused write is warned about;
    // when it fails, `refused` runs and the future fails with the store's error.
    QFuture<void> change(Edit edit, Saved saved, Refused refused = {});
    // The fields laid over the latest copy as they are.
    QFuture<void> merge(const QJsonObject& fields, Saved saved, Refused refused = {});

private:
    struct Shared;

    QObject* m_owner;
    std::shared_ptr<Shared> m_shared; // what queued tasks touch; shared so none outlives it
    SerialExecutor m_queue;
};
