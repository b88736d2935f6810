#pragma once

#include "host/HostFileDialogs.h"

#include <QPointer>

class QWidget;

// The host's dialogs as Qt's own file dialogs, opened without a nested event loop.
class QtHostFileDialogs : public HostFileDialogs
{
public:
    explicit QtHostFileDialogs(QWidget* parent);

    QFuture<QString> chooseSaveFile(const QString& suggestedName) override;
    QFuture<QString> chooseFolder() override;

private:
    QPointer<QWidget> m_parent;
};
