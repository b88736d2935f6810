/*
 * Dispatches named host commands to the backup and recovery helpers and answers each with a
 * QFuture of a JSON value. invoke first checks the command name and the JSON type of each declared
 * argument against a fixed table. The two commands that open a file dialog chain the dialog's
 * future into work that runs on a worker thread. Every other command runs at once on the caller's
 * thread and is wrapped in a ready or failed future. Errors are delivered as CodeError exceptions
 * inside the future, not thrown to the caller.
 */
#include "host/HostBridge.h"

#include "app/CodeError.h"
#include "host/HostFileDialogs.h"

#include <QHash>
#include <QJsonArray>
#include <QtConcurrent>

namespace {

enum class ArgumentType
{
    Text,
    Bool
};

struct Argument
{
    const char* name;
    ArgumentType type;
};

const QHash<QString, QList<Argument>>& commandTable()
{
    // Maps each command to the arguments it requires and their JSON types. Arguments that are not
    // listed are not checked, and an empty list, as for read_recovery_snapshot, accepts any
    // object.
    static const QHash<QString, QList<Argument>> table {
        { QStringLiteral("save_backup_file"), { { "payload", ArgumentType::Text } } },
        { QStringLiteral("backup_folder_open"), { { "write", ArgumentType::Bool } } },
        { QStringLiteral("backup_folder_read"),
            { { "token", ArgumentType::Text }, { "path", ArgumentType::Text }, { "image", ArgumentType::Bool } } },
        { QStringLiteral("backup_folder_write"),
            { { "token", ArgumentType::Text }, { "path", ArgumentType::Text }, { "text", ArgumentType::Text },
                { "image", ArgumentType::Bool } } },
        { QStringLiteral("backup_folder_close"), { { "token", ArgumentType::Text } } },
        { QStringLiteral("write_recovery_snapshot"), { { "payload", ArgumentType::Text } } },
        { QStringLiteral("read_recovery_snapshot"), {} },
    };
    return table;
}

QString text(const QJsonObject& args, const char* name)
{
    // A missing or mistyped value would give an empty string, or false in flag; checkCall has
    // already ruled that out for declared arguments.
    return args.value(QLatin1String(name)).toString();
}

bool flag(const QJsonObject& args, const char* name)
{
    return args.value(QLatin1String(name)).toBool();
}

template <typename Fn> QFuture<QJsonValue> answerNow(Fn&& fn)
{
    try {
        // Only CodeError becomes a failed future; any other exception propagates to invoke's
        // caller.
        return QtFuture::makeReadyFuture(fn());
    } catch (const CodeError& error) {
        return QtFuture::makeExceptionalFuture<QJsonValue>(error);
    }
}

} // namespace

HostBridge::HostBridge(HostFileDialogs& dialogs, const QString& recoveryDirectory, HostLimits limits)
    : m_dialogs(dialogs)
    , m_limits(limits)
    , m_saver(limits)
    , m_sessions(limits.folderSessions)
    , m_folders(m_sessions, limits)
    , m_recovery(recoveryDirectory, limits)
{
}

void HostBridge::checkCall(const QString& command, const QJsonObject& args)
{
    const auto found = commandTable().constFind(command);
    if (found == commandTable().constEnd())
        throw CodeError(QStringLiteral("unknown_command"), command);
    for (const Argument& argument : *found) {
        const QJsonValue value = args.value(QLatin1String(argument.name));
        // For example, {"write": "true"} fails for backup_folder_open, because a string is not a
        // bool.
        const bool matches = argument.type == ArgumentType::Text ? value.isString() : value.isBool();
        // The error names the first failing argument in table order.
        if (!matches)
            throw CodeError(QStringLiteral("invalid_argument: ") + QLatin1String(argument.name));
    }
}

QFuture<QJsonValue> HostBridge::invoke(const QString& command, const QJsonObject& args)
{
    try {
        checkCall(command, args);
    } catch (const CodeError& error) {
        return QtFuture::makeExceptionalFuture<QJsonValue>(error);
    }
    if (command == QLatin1String("save_backup_file")) {
        // Beside the command's own argument, the screen may propose a file name.
        const QString suggested = args.value(QStringLiteral("suggestedName")).toString();
        return saveBackupFile(
            text(args, "payload"), suggested.isEmpty() ? QStringLiteral("Tillvane-full-backup.json") : suggested);
    }
    if (command == QLatin1String("backup_folder_open"))
        return openBackupFolder(flag(args, "write"));
    // answerNow runs the lambda before returning, so the captured references are still valid when
    // it runs.
    return answerNow([&] { return runInline(command, args); });
}

QJsonValue HostBridge::runInline(const QString& command, const QJsonObject& args)
{
    if (command == QLatin1String("backup_folder_read"))
        return m_folders.read(text(args, "token"), text(args, "path"), flag(args, "image"));
    if (command == QLatin1String("backup_folder_write")) {
        m_folders.write(text(args, "token"), text(args, "path"), text(args, "text"), flag(args, "image"));
        return QJsonValue::Null;
    }
    if (command == QLatin1String("backup_folder_close")) {
        m_sessions.close(text(args, "token"));
        return QJsonValue::Null;
    }
    if (command == QLatin1String("write_recovery_snapshot")) {
        m_recovery.write(text(args, "payload"));
        return QJsonValue::Null;
    }
    // Only read_recovery_snapshot reaches here, as it is the one table command left. When there is
    // no snapshot, the answer is null.
    const std::optional<QString> snapshot = m_recovery.read();
    return snapshot ? QJsonValue(*snapshot) : QJsonValue(QJsonValue::Null);
}

QFuture<QJsonValue> HostBridge::saveBackupFile(const QString& payload, const QString& suggestedName)
{
    try {
        m_saver.check(payload);
    } catch (const CodeError& error) {
        return QtFuture::makeExceptionalFuture<QJsonValue>(error);
    }
    // A copy of the saver goes into the async continuation, so the worker thread does not use this
    // bridge's member.
    const BackupFileSaver saver = m_saver;
    return m_dialogs.chooseSaveFile(suggestedName)
        .onFailed([](const QException&) -> QString { throw CodeError(QStringLiteral("backup_picker_failed")); })
        .then(QtFuture::Launch::Async, [saver, payload](const QString& chosen) {
            const QString path = chosen.trimmed();
            // An empty or blank choice means no file was chosen: the answer is false and nothing
            // is written.
            if (path.isEmpty())
                return QJsonValue(false);
            // Runs on a worker thread through Launch::Async. A write error throws and fails the
            // future.
            saver.write(path, payload);
            return QJsonValue(true);
        });
}

QFuture<QJsonValue> HostBridge::openBackupFolder(bool write)
{
    return m_dialogs.chooseFolder()
        .onFailed([](const QException&) -> QString { throw CodeError(QStringLiteral("backup_picker_failed")); })
        .then(QtFuture::Launch::Async, [this, write](const QString& chosen) {
            const QString path = chosen.trimmed();
            if (path.isEmpty())
                return QJsonValue(QJsonValue::Null);
            const BackupFolderSessions::Opened opened = m_sessions.open(path, write);
            return QJsonValue(
                QJsonObject { { QStringLiteral("name"), opened.name }, { QStringLiteral("token"), opened.token } });
        });
}
