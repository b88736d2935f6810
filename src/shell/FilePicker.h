#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Choosing a file through the system's own dialog, without blocking: the answer arrives in the
// callback (an empty path when cancelled). Tests answer the next request in advance.
class FilePicker
{
public:
    static void openImage(QWidget* parent, const QString& title, std::function<void(const QString& path)> chosen);
    // A CSV file or a workbook (.csv, .xlsx, .xls), or any file.
    static void openSpreadsheet(QWidget* parent, const QString& title, std::function<void(const QString& path)> chosen);
    // A backup document: JSON, plain text or any file.
    static void openBackup(QWidget* parent, const QString& title, std::function<void(const QString& path)> chosen);
    // Where to save a file, proposing `suggestedName` in the documents folder.
    static void saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
        std::function<void(const QString& path)> chosen);

    // Replaces the file at `path` only once every byte is on disk: written to a temporary file
    // beside it, flushed, then renamed. Answers false, leaving any earlier file whole, on failure.
    static bool writeWhole(const QString& path, const QByteArray& bytes);

    // The name the last save dialog proposed, for tests that answer it in advance.
    static QString lastProposedName();

    // The next request is answered with `path` at once, without a dialog.
    static void setNextAnswer(const QString& path);
    static void clearNextAnswer();

private:
    static std::optional<QString>& nextAnswer();
    static QString& proposedName();
    static void ask(QWidget* parent, const QString& title, const QString& directory, const QString& filter, bool save,
        std::function<void(const QString& path)> chosen);
};
