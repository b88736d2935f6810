#pragma once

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

    // The next request is answered with `path` at once, without a dialog.
    static void setNextAnswer(const QString& path);
    static void clearNextAnswer();

private:
    static std::optional<QString>& nextAnswer();
};
