#include "shell/FilePicker.h"

#include <QFileDialog>
#include <QStandardPaths>

std::optional<QString>& FilePicker::nextAnswer()
{
    static std::optional<QString> answer;
    return answer;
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
    if (std::optional<QString> answer = std::exchange(nextAnswer(), std::nullopt)) {
        chosen(*answer);
        return;
    }
    auto* dialog = new QFileDialog(parent, title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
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
