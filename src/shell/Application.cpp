#include "shell/Application.h"

#include <QApplication>
#include <QMainWindow>

int runTillvane(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tillvane"));
    window.resize(1280, 800);
    window.setMinimumSize(1024, 640);
    window.show();
    return app.exec();
}
