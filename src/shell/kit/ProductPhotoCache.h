#pragma once

#include <QByteArray>
#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

class ProtectedServices;
class QWidget;

// Product photos as the screens draw them: centred squares, decoded once per photo and size and
// shared by the till, the cart and the products screen. A photo kept in the store (image_path
// holds a reference) is fetched through the service set once, however many widgets ask for it;
// decoding runs off the UI thread; the widgets that asked are repainted when it is ready.
// Photos still inline in a record (data URIs) take the same road without the fetch.
class ProductPhotoCache : public QObject
{
    Q_OBJECT
public:
    static ProductPhotoCache& instance();

    // Where stored photos are read from; without it they stay missing. When `lifetime` is given,
    // the service set is forgotten as that object goes.
    void setServices(ProtectedServices* services, const QObject* lifetime = nullptr);
    // Forgets every picture, request and miss, and the service set (tests).
    void reset();

    // The product's photo as a square of `size` device pixels; a null pixmap while it loads or
    // when there is none. `requester` is repainted when a loading photo arrives.
    QPixmap square(const QJsonObject& product, int size, QWidget* requester = nullptr);
    // The same for a stored photo's reference alone.
    QPixmap storedSquare(const QString& reference, int size, QWidget* requester = nullptr);

    // How many photos were asked of the service set since the last reset.
    int fetchCount() const { return m_fetches; }

    // The centred square of `size` pixels cut from `image` scaled to fill it.
    static QImage cropSquare(const QImage& image, int size);

signals:
    // A photo's pictures were made; `key` is the reference for a stored photo.
    void photoReady(const QString& key);

private:
    struct Load
    {
        QString source; // the reference, or the inline data URI
        QSet<int> sizes; // asked for and not yet being made
        QList<QPointer<QWidget>> requesters;
        bool running = false;
    };

    struct Decoded
    {
        QByteArray bytes;
        QHash<int, QImage> squares;
    };

    ProductPhotoCache();

    QPixmap lookUp(const QString& key, const QString& source, int size, QWidget* requester);
    void start(const QString& key);
    void decode(const QString& key, const QByteArray& bytes, const QString& uri, const QList<int>& sizes);
    // Runs on a pool thread: `bytes` when given, else the data URI's payload.
    static Decoded decodeSquares(const QByteArray& bytes, const QString& uri, const QList<int>& sizes);
    void decoded(const QString& key, const Decoded& result);
    void missed(const QString& key);
    bool isMissing(const QString& key);

    ProtectedServices* m_services = nullptr;
    QMetaObject::Connection m_lifetime;
    QHash<QString, Load> m_loads;
    QCache<QString, QPixmap> m_squares;
    QCache<QString, QByteArray> m_encoded;
    // Photos that could not be read, and when; asked again only after a while.
    QHash<QString, qint64> m_missing;
    QElapsedTimer m_clock;
    // Rises on reset, so answers to older requests are dropped.
    quint64 m_generation = 0;
    int m_fetches = 0;
};
