/*
 * Turns the callback-based dialogs into futures for HostFileDialogs. Each call starts a shared
 * QPromise, opens a dialog without blocking and returns the promise's future. A settle callback
 * fills that future once, with the chosen path or an empty string.
 */
#include "shell/QtHostFileDialogs.h"

#include "shell/FilePicker.h"

#include <QFileDialog>
#include <QPromise>

#include <memory>

namespace {

// Settles the promise once, whatever the dialog reports first.
std::function<void(const QString&)> settleOnce(const std::shared_ptr<QPromise<QString>>& promise)
{
    return [promise](const QString& path) {
        // A promise that has already finished ignores later calls, so a rejected signal after a
        // selection cannot add a second result.
        if (promise->future().isFinished())
            return;
        promise->addResult(path);
        promise->finish();
    };
}

} // namespace

QtHostFileDialogs::QtHostFileDialogs(QWidget* parent)
    : m_parent(parent)
{
}

QFuture<QString> QtHostFileDialogs::chooseSaveFile(const QString& suggestedName)
{
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    FilePicker::saveFile(
        m_parent, QString(), suggestedName, QStringLiteral("Tillvane backup (*.json)"), settleOnce(promise));
    return promise->future();
}

QFuture<QString> QtHostFileDialogs::chooseFolder()
{
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    const auto settle = settleOnce(promise);
    auto* dialog = new QFileDialog(m_parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, settle);
    // Cancelling settles the future with an empty path.
    QObject::connect(dialog, &QDialog::rejected, dialog, [settle] { settle(QString()); });
    dialog->open();
    return promise->future();
}
