/*
 * Tests the host bridge's file commands through a fake dialog provider: saving a backup file,
 * opening, reading, writing and closing backup-folder sessions, and reading and writing the
 * recovery snapshot. AnsweringDialogs returns a preset path from each dialog and counts the calls,
 * so tests can show that argument and payload checks fail before any dialog opens. Each test
 * builds a HostBridge over a temporary directory, sometimes with smaller HostLimits, and reads
 * either the result through call or the failure code through failure.
 */
#include "app/CodeError.h"
#include "host/BackupFileSaver.h"
#include "host/BackupFolderSessions.h"
#include "host/HostBridge.h"
#include "host/HostFileDialogs.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers each dialog with the path set beforehand, counting how often it was asked.
class AnsweringDialogs : public HostFileDialogs
{
public:
    // Tests set these before each command. An empty folderAnswer makes backup_folder_open return
    // null, and an empty saveAnswer makes save_backup_file return false.
    QString saveAnswer;
    QString folderAnswer;
    // Keeps the name the bridge proposed for the last save dialog.
    QString suggestedName;
    // Counts both kinds of dialog; refused calls must leave it at 0.
    int asked = 0;

    QFuture<QString> chooseSaveFile(const QString& suggested) override
    {
        ++asked;
        suggestedName = suggested;
        // Ready at once, so awaiting the bridge never waits on a real dialog.
        return QtFuture::makeReadyFuture(saveAnswer);
    }
    QFuture<QString> chooseFolder() override
    {
        ++asked;
        return QtFuture::makeReadyFuture(folderAnswer);
    }
};

// Compact JSON carrying the app name, the given kind and a small data field; the default kind
// passes the save checks.
QString fullBackup(const QString& kind = QStringLiteral("full-backup"))
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("app"), QStringLiteral("Tillvane") },
                          { QStringLiteral("kind"), kind }, { QStringLiteral("data"), QStringLiteral("x") } })
            .toJson(QJsonDocument::Compact));
}

// A version 2 folder manifest with an empty product list, accepted when written as manifest.json.
const QString manifestText
    = QStringLiteral("{\"app\":\"Tillvane\",\"kind\":\"backup-folder\",\"version\":2,\"products\":[]}");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so a comparison with expected bytes fails
    // rather than stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestHostFiles : public QObject
{
    Q_OBJECT

private:
    QJsonValue call(HostBridge& bridge, const QString& command, const QJsonObject& args)
    {
        // Blocks until the bridge's future finishes; failure below turns a failed command into its
        // code.
        return awaitResult(bridge.invoke(command, args));
    }
    QString failure(HostBridge& bridge, const QString& command, const QJsonObject& args)
    {
        // Gives the command's failure code, or an empty string when it succeeded; tests compare
        // with QString() to assert success.
        return failureCode(failureOf([&] { call(bridge, command, args); }));
    }
    QString openFolder(HostBridge& bridge, AnsweringDialogs& dialogs, const QString& folder, bool write)
    {
        // Sets the folder the dialog will pick, then opens a session and returns its token; a
        // cancelled pick answers null, which gives an empty token.
        dialogs.folderAnswer = folder;
        return call(bridge, QStringLiteral("backup_folder_open"), { { QStringLiteral("write"), write } })
            .toObject()
            .value(QStringLiteral("token"))
            .toString();
    }

private slots:
    void refusesBadCallsBeforeRunningThem_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("code");
        // Each row breaks one argument rule. The expected code names the rule and, for
        // invalid_argument, the offending key.
        QTest::newRow("unknown") << QStringLiteral("lan_teleport") << QJsonObject {}
                                 << QStringLiteral("unknown_command");
        QTest::newRow("missing payload") << QStringLiteral("save_backup_file") << QJsonObject {}
                                         << QStringLiteral("invalid_argument: payload");
        QTest::newRow("number payload") << QStringLiteral("save_backup_file")
                                        << QJsonObject { { QStringLiteral("payload"), 1 } }
                                        << QStringLiteral("invalid_argument: payload");
        // write must be a JSON boolean; the string "true" is refused.
        QTest::newRow("write as text") << QStringLiteral("backup_folder_open")
                                       << QJsonObject { { QStringLiteral("write"), QStringLiteral("true") } }
                                       << QStringLiteral("invalid_argument: write");
        // The missing image flag is reported rather than the unknown token "t", so argument checks
        // run before the session lookup.
        QTest::newRow("image missing") << QStringLiteral("backup_folder_read")
                                       << QJsonObject { { QStringLiteral("token"), QStringLiteral("t") },
                                              { QStringLiteral("path"), QStringLiteral("manifest.json") } }
                                       << QStringLiteral("invalid_argument: image");
        // text given as JSON null counts as missing.
        QTest::newRow("null text") << QStringLiteral("backup_folder_write")
                                   << QJsonObject { { QStringLiteral("token"), QStringLiteral("t") },
                                          { QStringLiteral("path"), QStringLiteral("manifest.json") },
                                          { QStringLiteral("text"), QJsonValue::Null },
                                          { QStringLiteral("image"), false } }
                                   << QStringLiteral("invalid_argument: text");
    }
    void refusesBadCallsBeforeRunningThem()
    {
        QFETCH(QString, command);
        QFETCH(QJsonObject, args);
        QFETCH(QString, code);
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        HostBridge bridge(dialogs, dir.path());
        QCOMPARE(failure(bridge, command, args), code);
        // None of the refused calls opened a dialog.
        QCOMPARE(dialogs.asked, 0);
    }

    void saveBackupFileChecksThePayloadBeforeTheDialog_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("code");
        // A folder manifest kind, broken JSON, another app's name and a top-level array are all
        // refused as backup_invalid.
        QTest::newRow("folder manifest") << fullBackup(QStringLiteral("backup-folder"))
                                         << QStringLiteral("backup_invalid");
        QTest::newRow("not json") << QStringLiteral("{\"app\":") << QStringLiteral("backup_invalid");
        QTest::newRow("other app") << QStringLiteral("{\"app\":\"Other\",\"kind\":\"full-backup\"}")
                                   << QStringLiteral("backup_invalid");
        QTest::newRow("array") << QStringLiteral("[]") << QStringLiteral("backup_invalid");
        // With the limit set to 200 bytes, 200 pad characters plus the surrounding JSON go over
        // it, so the size check fails instead.
        QTest::newRow("one byte over") << QStringLiteral(
            "{\"app\":\"Tillvane\",\"kind\":\"full-backup\",\"pad\":\"%1\"}")
                                              .arg(QString(200, QLatin1Char('x')))
                                       << QStringLiteral("backup_too_large");
    }
    void saveBackupFileChecksThePayloadBeforeTheDialog()
    {
        QFETCH(QString, payload);
        QFETCH(QString, code);
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        dialogs.saveAnswer = dir.filePath(QStringLiteral("shop.json"));
        HostLimits limits;
        limits.backupPayloadBytes = 200;
        HostBridge bridge(dialogs, dir.path(), limits);
        QCOMPARE(failure(bridge, QStringLiteral("save_backup_file"), { { QStringLiteral("payload"), payload } }), code);
        QCOMPARE(dialogs.asked, 0);
        // When the payload check fails, the chosen file is never created.
        QVERIFY(!QFile::exists(dialogs.saveAnswer));
    }

    void saveBackupFileReplacesTheChosenFileWhole()
    {
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        HostBridge bridge(dialogs, dir.path());
        const QString target = dir.filePath(QStringLiteral("shop.json"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 5000 bytes of old content, longer than the new payload, so a partial overwrite would
        // leave a tail of old bytes behind.
        old.write(QByteArray(5000, 'o'));
        old.close();

        // The answer carries a leading newline and trailing spaces; the save is expected to trim
        // them and write to target.
        dialogs.saveAnswer = QStringLiteral("\n") + target + QStringLiteral("  ");
        const QString payload = fullBackup(QStringLiteral("catalog-backup"));
        QCOMPARE(call(bridge, QStringLiteral("save_backup_file"),
                     { { QStringLiteral("payload"), payload },
                         { QStringLiteral("suggestedName"), QStringLiteral("cat.json") } }),
            QJsonValue(true));
        // The suggestedName argument reaches the dialog unchanged.
        QCOMPARE(dialogs.suggestedName, QStringLiteral("cat.json"));
        QCOMPARE(fileBytes(target), payload.toUtf8());
        // Only shop.json remains, so a successful save leaves no temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("shop.json") });

        // An empty answer returns false and leaves the earlier file as it was. Without
        // suggestedName, the dialog is offered a name built from the app name and the backup kind.
        dialogs.saveAnswer.clear();
        QCOMPARE(call(bridge, QStringLiteral("save_backup_file"), { { QStringLiteral("payload"), fullBackup() } }),
            QJsonValue(false));
        QCOMPARE(dialogs.suggestedName, QStringLiteral("Tillvane-full-backup.json"));
        QCOMPARE(fileBytes(target), payload.toUtf8());
    }

    void saveBackupFileWritesThroughAPidNamedTemporaryFile()
    {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        // The extension is replaced by .<pid>.tmp, or that suffix is added when there is none:
        // both shop.json and shop give shop.<pid>.tmp.
        QCOMPARE(BackupFileSaver::temporaryPathFor(QStringLiteral("/backups/shop.json")),
            QStringLiteral("/backups/shop.") + pid + QStringLiteral(".tmp"));
        QCOMPARE(BackupFileSaver::temporaryPathFor(QStringLiteral("/backups/shop")),
            QStringLiteral("/backups/shop.") + pid + QStringLiteral(".tmp"));

        // A rename that cannot happen (the target is a folder) leaves the temporary file, whole.
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        HostBridge bridge(dialogs, dir.path());
        const QString target = dir.filePath(QStringLiteral("shop.json"));
        // Creating target/inside makes the target a non-empty folder, which the final rename
        // cannot replace.
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
        dialogs.saveAnswer = target;
        QCOMPARE(failure(bridge, QStringLiteral("save_backup_file"), { { QStringLiteral("payload"), fullBackup() } }),
            QStringLiteral("backup_write_failed"));
        // The failed rename leaves the temporary file holding the full payload.
        QCOMPARE(fileBytes(BackupFileSaver::temporaryPathFor(target)), fullBackup().toUtf8());

        // A temporary file that cannot be made fails the same way and leaves nothing behind.
        dialogs.saveAnswer = dir.filePath(QStringLiteral("missing/shop.json"));
        // The missing parent folder is not created, so making the temporary file fails with the
        // same code as the rename.
        QCOMPARE(failure(bridge, QStringLiteral("save_backup_file"), { { QStringLiteral("payload"), fullBackup() } }),
            QStringLiteral("backup_write_failed"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    }

    void allowedRelativePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        // Accepted here: manifest.json, and images/ followed by one to ten digits and a lowercase
        // png, webp or jpeg extension. Refused: jpg, bmp, upper case, eleven digits, no digits,
        // absolute paths, parent steps and a trailing newline.
        QTest::newRow("manifest") << QStringLiteral("manifest.json") << true;
        QTest::newRow("png") << QStringLiteral("images/0.png") << true;
        QTest::newRow("ten digits") << QStringLiteral("images/1234567890.webp") << true;
        QTest::newRow("jpeg gif") << QStringLiteral("images/7.jpeg") << true;
        QTest::newRow("eleven digits") << QStringLiteral("images/12345678901.png") << false;
        QTest::newRow("climbs out") << QStringLiteral("images/../manifest.json") << false;
        QTest::newRow("parent") << QStringLiteral("../x.png") << false;
        QTest::newRow("bmp") << QStringLiteral("images/1.bmp") << false;
        QTest::newRow("no digits") << QStringLiteral("images/.png") << false;
        QTest::newRow("jpg") << QStringLiteral("images/1.jpg") << false;
        QTest::newRow("absolute") << QStringLiteral("/manifest.json") << false;
        QTest::newRow("upper case") << QStringLiteral("images/1.PNG") << false;
        QTest::newRow("trailing newline") << QStringLiteral("manifest.json\n") << false;
    }
    void allowedRelativePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        QCOMPARE(BackupFolderSessions::isAllowedRelativePath(path), allowed);
    }

    void folderSessionsWriteAndReadBack()
    {
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        HostBridge bridge(dialogs, dir.path());
        dialogs.folderAnswer.clear();
        // A cancelled folder pick answers null rather than failing.
        QCOMPARE(call(bridge, QStringLiteral("backup_folder_open"), { { QStringLiteral("write"), true } }),
            QJsonValue(QJsonValue::Null));

        dialogs.folderAnswer = dir.path();
        const QJsonObject opened
            = call(bridge, QStringLiteral("backup_folder_open"), { { QStringLiteral("write"), true } }).toObject();
        const QString token = opened.value(QStringLiteral("token")).toString();
        // The token is two runs of digits joined by a dash, and the new folder's name is built
        // from it.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+-[0-9]+$")).match(token).hasMatch());
        QCOMPARE(opened.value(QStringLiteral("name")).toString(), QStringLiteral("Tillvane-") + token);
        const QString folder = dir.filePath(opened.value(QStringLiteral("name")).toString());
        // A writable session creates its own subfolder inside the chosen folder, with an images
        // folder ready.
        QVERIFY(QFileInfo(folder + QStringLiteral("/images")).isDir());

        const auto write = [&](const QString& path, const QString& text, bool image) {
            return failure(bridge, QStringLiteral("backup_folder_write"),
                { { QStringLiteral("token"), token }, { QStringLiteral("path"), path },
                    { QStringLiteral("text"), text }, { QStringLiteral("image"), image } });
        };
        // The PNG signature followed by text, so the decoded bytes on disk can be compared
        // exactly.
        const QByteArray png("\x89PNG\r\n\x1a\nbytes");
        // Image writes take a data URI, and the file is expected to hold the decoded bytes.
        const QString pngUri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        QCOMPARE(write(QStringLiteral("manifest.json"), manifestText, false), QString());
        QCOMPARE(write(QStringLiteral("images/0.png"), pngUri, true), QString());
        QCOMPARE(fileBytes(folder + QStringLiteral("/images/0.png")), png);
        QCOMPARE(fileBytes(folder + QStringLiteral("/manifest.json")), manifestText.toUtf8());

        // The checks on what is written.
        QCOMPARE(write(QStringLiteral("images/0.png"), QStringLiteral("data:image/jpeg;base64,AAAA"), true),
            QStringLiteral("backup_invalid"));
        // Also refused: a jpeg type for a .png path, a character outside base64 ("A*=="), and
        // base64 only three characters long.
        QCOMPARE(write(QStringLiteral("images/0.png"), QStringLiteral("data:image/png;base64,A*=="), true),
            QStringLiteral("backup_invalid"));
        QCOMPARE(write(QStringLiteral("images/0.png"), QStringLiteral("data:image/png;base64,AAA"), true),
            QStringLiteral("backup_invalid"));
        QCOMPARE(
            write(QStringLiteral("images/0.png"), QStringLiteral("no comma"), true), QStringLiteral("backup_invalid"));
        // The image flag must match the path: a PNG URI sent as text, or manifest text sent as an
        // image, is refused.
        QCOMPARE(write(QStringLiteral("images/0.png"), pngUri, false), QStringLiteral("backup_invalid"));
        QCOMPARE(write(QStringLiteral("manifest.json"), manifestText, true), QStringLiteral("backup_invalid"));
        // A manifest without version and products is refused, and the earlier manifest stays as
        // written.
        QCOMPARE(write(QStringLiteral("manifest.json"),
                     QStringLiteral("{\"app\":\"Tillvane\",\"kind\":\"backup-folder\"}"), false),
            QStringLiteral("backup_invalid"));
        QCOMPARE(fileBytes(folder + QStringLiteral("/manifest.json")), manifestText.toUtf8());

        // Read back through a second session opened on the new folder, for reading.
        const QString reader = openFolder(bridge, dialogs, folder, false);
        const auto read = [&](const QString& path, bool image) {
            return call(bridge, QStringLiteral("backup_folder_read"),
                { { QStringLiteral("token"), reader }, { QStringLiteral("path"), path },
                    { QStringLiteral("image"), image } });
        };
        QCOMPARE(read(QStringLiteral("manifest.json"), false).toString(), manifestText);
        // Images read back as bare base64, without the data: prefix.
        QCOMPARE(read(QStringLiteral("images/0.png"), true).toString(), QString::fromLatin1(png.toBase64()));
        // An allowed image path with no file gives backup_image_missing, while a disallowed path
        // gives backup_invalid.
        QCOMPARE(failureCode(failureOf([&] { read(QStringLiteral("images/1.png"), true); })),
            QStringLiteral("backup_image_missing"));
        QCOMPARE(failureCode(failureOf([&] { read(QStringLiteral("images/1.bmp"), true); })),
            QStringLiteral("backup_invalid"));
        // A read-only token refuses writes.
        QCOMPARE(failure(bridge, QStringLiteral("backup_folder_write"),
                     { { QStringLiteral("token"), reader }, { QStringLiteral("path"), QStringLiteral("manifest.json") },
                         { QStringLiteral("text"), manifestText }, { QStringLiteral("image"), false } }),
            QStringLiteral("backup_read_only"));

        QCOMPARE(call(bridge, QStringLiteral("backup_folder_close"), { { QStringLiteral("token"), reader } }),
            QJsonValue(QJsonValue::Null));
        // After close the token is unknown; closing it a second time still answers null.
        QCOMPARE(failureCode(failureOf([&] { read(QStringLiteral("manifest.json"), false); })),
            QStringLiteral("backup_session_expired"));
        QCOMPARE(call(bridge, QStringLiteral("backup_folder_close"), { { QStringLiteral("token"), reader } }),
            QJsonValue(QJsonValue::Null));
    }

    void readLimitsAndTextChecks()
    {
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        HostLimits limits;
        // Images up to 8 bytes and text up to 64 bytes: the 8-byte image passes and the 9-byte one
        // fails.
        limits.folderImageFileBytes = 8;
        limits.folderTextBytes = 64;
        HostBridge bridge(dialogs, dir.path(), limits);
        const QString folder = dir.filePath(QStringLiteral("shop"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/images")));
        const auto put = [&](const QString& name, const QByteArray& bytes) {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        put(QStringLiteral("images/1.png"), QByteArray(8, 'a'));
        put(QStringLiteral("images/2.png"), QByteArray(9, 'a'));
        // Bytes that are not valid UTF-8; the text read must fail, whatever the code.
        put(QStringLiteral("manifest.json"), QByteArray("\xff\xfe"));
        const QString token = openFolder(bridge, dialogs, folder, false);
        const auto readFailure = [&](const QString& path, bool image) {
            return failure(bridge, QStringLiteral("backup_folder_read"),
                { { QStringLiteral("token"), token }, { QStringLiteral("path"), path },
                    { QStringLiteral("image"), image } });
        };
        QCOMPARE(readFailure(QStringLiteral("images/1.png"), true), QString());
        QCOMPARE(readFailure(QStringLiteral("images/2.png"), true), QStringLiteral("backup_too_large"));
        QVERIFY(!readFailure(QStringLiteral("manifest.json"), false).isEmpty());
        // 65 spaces are one byte over the text limit.
        put(QStringLiteral("manifest.json"), QByteArray(65, ' '));
        QCOMPARE(readFailure(QStringLiteral("manifest.json"), false), QStringLiteral("backup_too_large"));
    }

    void symlinkLeadingOutIsRefused()
    {
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        HostBridge bridge(dialogs, dir.path());
        const QString outside = dir.filePath(QStringLiteral("outside"));
        const QString folder = dir.filePath(QStringLiteral("shop"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(folder));
        QFile secret(outside + QStringLiteral("/1.png"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        // images links to a folder outside the session folder, and manifest.json links to a file
        // in that outside folder.
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/images")));
        QVERIFY(QFile::link(outside + QStringLiteral("/1.png"), folder + QStringLiteral("/manifest.json")));

        const QString reader = openFolder(bridge, dialogs, folder, false);
        // Both paths pass the path rules, yet each read goes through a link and is refused.
        for (const QString& path : { QStringLiteral("images/1.png"), QStringLiteral("manifest.json") }) {
            QCOMPARE(failure(bridge, QStringLiteral("backup_folder_read"),
                         { { QStringLiteral("token"), reader }, { QStringLiteral("path"), path },
                             { QStringLiteral("image"), path != QLatin1String("manifest.json") } }),
                QStringLiteral("backup_invalid"));
        }

        // A writable session whose images folder was swapped for a link out of it.
        const QString writer = openFolder(bridge, dialogs, dir.path(), true);
        // The folder the writable session created; it is rebuilt so that its images entry links
        // outside.
        const QString created = QDir(dir.path()).filePath(QStringLiteral("Tillvane-") + writer);
        QVERIFY(QDir(created).removeRecursively());
        QVERIFY(QDir().mkpath(created));
        QVERIFY(QFile::link(outside, created + QStringLiteral("/images")));
        QCOMPARE(failure(bridge, QStringLiteral("backup_folder_write"),
                     { { QStringLiteral("token"), writer }, { QStringLiteral("path"), QStringLiteral("images/2.png") },
                         { QStringLiteral("text"), QStringLiteral("data:image/png;base64,AAAA") },
                         { QStringLiteral("image"), true } }),
            QStringLiteral("backup_invalid"));
        // The write is refused, nothing new appears in the outside folder and its existing file is
        // unchanged.
        QVERIFY(!QFile::exists(outside + QStringLiteral("/2.png")));
        QCOMPARE(fileBytes(outside + QStringLiteral("/1.png")), QByteArray("secret"));
    }

    void aNinthOpenSessionIsRefused()
    {
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        HostBridge bridge(dialogs, dir.path());
        QStringList tokens;
        // Eight read sessions on the same folder, each with its own token.
        for (int i = 0; i < 8; ++i)
            tokens.append(openFolder(bridge, dialogs, dir.path(), false));
        QCOMPARE(QSet<QString>(tokens.begin(), tokens.end()).size(), 8);
        dialogs.folderAnswer = dir.path();
        // A ninth open while eight sessions are live fails with backup_busy.
        QCOMPARE(failure(bridge, QStringLiteral("backup_folder_open"), { { QStringLiteral("write"), false } }),
            QStringLiteral("backup_busy"));
        call(bridge, QStringLiteral("backup_folder_close"), { { QStringLiteral("token"), tokens.first() } });
        // Closing one session frees room for exactly one more, so the next open is refused again.
        QVERIFY(!openFolder(bridge, dialogs, dir.path(), false).isEmpty());
        // A folder that is gone by the time it is resolved.
        QCOMPARE(failure(bridge, QStringLiteral("backup_folder_open"), { { QStringLiteral("write"), false } }),
            QStringLiteral("backup_busy"));
        // After another close frees a slot, picking a folder that does not exist gives
        // backup_picker_failed instead of backup_busy.
        dialogs.folderAnswer = dir.filePath(QStringLiteral("nowhere"));
        call(bridge, QStringLiteral("backup_folder_close"), { { QStringLiteral("token"), tokens.at(1) } });
        QCOMPARE(failure(bridge, QStringLiteral("backup_folder_open"), { { QStringLiteral("write"), false } }),
            QStringLiteral("backup_picker_failed"));
    }

    void recoverySnapshotCommands()
    {
        AnsweringDialogs dialogs;
        QTemporaryDir dir;
        const QString recovery = dir.filePath(QStringLiteral("recovery"));
        // The recovery folder does not exist yet.
        HostBridge bridge(dialogs, recovery);
        // With no snapshot yet, the read answers null and creates the folder.
        QCOMPARE(call(bridge, QStringLiteral("read_recovery_snapshot"), {}), QJsonValue(QJsonValue::Null));
        QVERIFY(QFileInfo(recovery).isDir());

        const auto write = [&](const QString& payload) {
            return failure(
                bridge, QStringLiteral("write_recovery_snapshot"), { { QStringLiteral("payload"), payload } });
        };
        const QString a = QStringLiteral("{\"@tillvane:products:v1\":\"[]\"}");
        const QString b = QStringLiteral("{\"@tillvane:products:v1\":\"[{\\\"id\\\":\\\"p\\\"}]\"}");
        // Each write keeps the one before: after a then b, business-data.json holds b and
        // business-data.previous.json holds a.
        QCOMPARE(write(a), QString());
        QCOMPARE(write(b), QString());
        QCOMPARE(call(bridge, QStringLiteral("read_recovery_snapshot"), {}).toString(), b);
        QCOMPARE(fileBytes(recovery + QStringLiteral("/business-data.json")), b.toUtf8());
        QCOMPARE(fileBytes(recovery + QStringLiteral("/business-data.previous.json")), a.toUtf8());

        // A payload that is not JSON is refused without touching either file or leaving
        // business-data.tmp behind.
        QCOMPARE(write(QStringLiteral("{not json")), QStringLiteral("invalid_snapshot"));
        QCOMPARE(fileBytes(recovery + QStringLiteral("/business-data.json")), b.toUtf8());
        QCOMPARE(fileBytes(recovery + QStringLiteral("/business-data.previous.json")), a.toUtf8());
        QVERIFY(!QFile::exists(recovery + QStringLiteral("/business-data.tmp")));

        QFile broken(recovery + QStringLiteral("/business-data.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"cut");
        broken.close();
        // A truncated current snapshot fails the read with invalid_snapshot, even though a valid
        // previous copy is on disk.
        QCOMPARE(failure(bridge, QStringLiteral("read_recovery_snapshot"), {}), QStringLiteral("invalid_snapshot"));

        HostLimits small;
        small.snapshotPayloadBytes = 10;
        // With a 10-byte limit, snapshot a (31 bytes) is refused as too large.
        HostBridge limited(dialogs, recovery, small);
        QCOMPARE(failure(limited, QStringLiteral("write_recovery_snapshot"), { { QStringLiteral("payload"), a } }),
            QStringLiteral("backup_too_large"));

        // Without a recovery folder, both snapshot commands fail with recovery_unavailable.
        HostBridge nowhere(dialogs, QString());
        QCOMPARE(
            failure(nowhere, QStringLiteral("read_recovery_snapshot"), {}), QStringLiteral("recovery_unavailable"));
        QCOMPARE(failure(nowhere, QStringLiteral("write_recovery_snapshot"), { { QStringLiteral("payload"), a } }),
            QStringLiteral("recovery_unavailable"));
    }
};

// No GUI is needed, because the dialogs are answered by the fake.
QTEST_GUILESS_MAIN(TestHostFiles)
#include "tst_host_files.moc"
