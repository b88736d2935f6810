/*
 * Static helpers that open a QFileDialog without blocking and report the chosen path through a
 * callback, with an empty string on cancel. Two function-local statics hold state for the whole
 * process: a one-shot answer that, when set, takes the place of the next dialog, and the last name
 * saveFile proposed. Every open and save request goes through ask, which looks at the one-shot
 * answer first. writeWhole stands apart and writes a byte array through QSaveFile.
 */
#include "shell/FilePicker.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

std::optional<QString>& FilePicker::nextAnswer()
{
    static std::optional<QString> answer;
    return answer;
}

QString& FilePicker::proposedName()
{
    static QString name;
    return name;
}

QString FilePicker::lastProposedName()
{
    return proposedName();
}

void FilePicker::setNextAnswer(const QString& path)
{
    nextAnswer() = path;
}

void FilePicker::clearNextAnswer()
{
    nextAnswer().reset();
}

void FilePicker::openImage(QWidget* parent, const QString& title, std::function<void(const QString& path)> chosen)
{
    ask(parent, title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"), false, std::move(chosen));
}

void FilePicker::openSpreadsheet(QWidget* parent, const QString& title, std::function<void(const QString& path)> chosen)
{
    ask(parent, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("CSV / Excel (*.csv *.xlsx *.xls);;* (*)"), false, std::move(chosen));
}

void FilePicker::openBackup(QWidget* parent, const QString& title, std::function<void(const QString& path)> chosen)
{
    ask(parent, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("JSON (*.json);;Text (*.txt);;* (*)"), false, std::move(chosen));
}

void FilePicker::saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
    std::function<void(const QString& path)> chosen)
{
    // The name is recorded before ask runs, so a test that preset an answer can still read what
    // would have been proposed.
    proposedName() = suggestedName;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ask(parent, title, QDir(folder).filePath(suggestedName), filter, true, std::move(chosen));
}

void FilePicker::ask(QWidget* parent, const QString& title, const QString& directory, const QString& filter, bool save,
    std::function<void(const QString& path)> chosen)
{
    // std::exchange empties the slot as it takes the answer, so a preset answer serves only one
    // request. In that case the callback runs before ask returns, not later as it does after a
    // dialog.
    if (std::optional<QString> answer = std::exchange(nextAnswer(), std::nullopt)) {
        chosen(*answer);
        return;
    }
    auto* dialog = new QFileDialog(parent, title, directory, filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Both handlers share this flag, so that after a file is selected a later rejected signal does
    // not also report an empty path.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen, answered](const QString& path) {
        *answered = true;
        chosen(path);
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [chosen, answered] {
        if (!*answered)
            chosen(QString());
    });
    dialog->open();
}

bool FilePicker::writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes beside the target and renames on commit, after syncing it to disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write or a failed flush discards the temporary file and returns false, leaving the
    // target as it was.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
