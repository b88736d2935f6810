#pragma once

#include <QObject>
#include <QStringList>

class MainWindow;
class PosScreen;
class Preferences;
class QWidget;

// `--screenshot-tour DIR`: once the window is up, shows the More and Settings screens in
// Arabic and French, light and dark, saves each as a PNG into DIR and quits. With `--demo` it
// also shows the till with a full cart and the receipt of a sale. The pictures
// are grabbed from the window itself, so no outside tool races the drawing. It changes the
// language and theme it finds, so it is meant for a throw-away data directory.
class ScreenshotTour : public QObject
{
    Q_OBJECT
public:
    // The folder asked for on the command line, or empty.
    static QString requestedDirectory(const QStringList& arguments);

    ScreenshotTour(MainWindow& window, Preferences& preferences, const QString& directory, bool withTill = false);

private:
    struct Shot
    {
        QString language;
        QString theme;
        QString path;
        QString name;
        QString stage; // asked of the screen before the picture ("cart", "receipt"); empty: none
    };

    void next();
    void stageAndCapture(const Shot& shot, int attempt);
    void capture(const Shot& shot);
    static bool isReady(QWidget* screen);
    static void stage(QWidget* screen, const QString& what);
    // "cart" fills the till's cart with a few products, "receipt" sells it, "done" closes what is
    // open and empties the cart.
    static void stageTill(PosScreen& till, const QString& what);

    MainWindow& m_window;
    Preferences& m_preferences;
    QString m_directory;
    QList<Shot> m_shots;
    bool m_failed = false;
};
