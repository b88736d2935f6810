#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BusinessContext;

// `tillvane --demo`: the program opens a freshly seeded demo shop in a temporary data directory
// that lives as long as the process, so a first look never touches the real shop.
class DemoShop
{
public:
    static bool isRequested(const QStringList& arguments);
    // The program's name with the demo hint, in the language active now.
    static QString windowTitle();

    DemoShop();

    QString dataDirectory() const { return m_directory.path(); }

    // Queues the seeding under the data lock before any screen asks for data, so screens only
    // ever see the finished shop.
    QFuture<QJsonObject> seed(BusinessContext& context);

private:
    QTemporaryDir m_directory;
};
