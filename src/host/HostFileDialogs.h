#pragma once

#include <QFuture>
#include <QString>

// The system's file dialogs as the host commands need them. The screens install the real ones;
// tests answer in advance. An empty answer means the user cancelled; a failed future means the
// dialog could not be shown.
class HostFileDialogs
{
public:
    virtual ~HostFileDialogs() = default;
    virtual QFuture<QString> chooseSaveFile(const QString& suggestedName) = 0;
    virtual QFuture<QString> chooseFolder() = 0;
};
