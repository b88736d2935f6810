/*
 * Turns product photos into square pixmaps of the sizes asked for, decoding off the GUI thread and
 * keeping results in two cost-limited caches: drawn squares and the encoded bytes used to make
 * other sizes. A photo is either an inline data URI in the product record or a PhotoStore
 * reference fetched through the services. lookUp returns a cached square or a null pixmap,
 * queueing the request in m_loads. start takes the cheapest source (kept bytes, inline URI, then a
 * fetch), decode runs decodeSquares on a thread pool, and decoded stores the squares and repaints
 * the requesters. Failures are remembered in m_missing for a minute, and the generation counter
 * bumped by reset makes replies from earlier loads be ignored.
 */
#include "shell/kit/ProductPhotoCache.h"

#include "app/FutureCallbacks.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "store/PhotoStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonValue>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

const QString kImagePath = QStringLiteral("image_path");
// A photo that could not be read is asked for again at most this often.
constexpr qint64 kMissRetryMs = 60 * 1000;
// Costs in KiB: the pictures drawn, and the encoded photos kept to make other sizes without a fetch.
constexpr int kSquaresKiB = 48 * 1024;
// The square cache holds 48 MiB of cost and the encoded cache 16 MiB.
constexpr int kEncodedKiB = 16 * 1024;

// Each size of a photo gets its own entry, e.g. key "abc" at 64 pixels becomes "abc#64".
QString squareKey(const QString& key, int size)
{
    return key + QLatin1Char('#') + QString::number(size);
}

// Only image data URIs with a comma yield bytes: the base64 text after the first comma, decoded;
// anything else gives an empty array.
QByteArray payloadOf(const QString& uri)
{
    const qsizetype comma = uri.indexOf(QLatin1Char(','));
    if (!uri.startsWith(QLatin1String("data:image/")) || comma < 0)
        return {};
    return QByteArray::fromBase64(QStringView(uri).mid(comma + 1).toLatin1());
}

// Rounds down to KiB but never below 1, so a 500-byte item still costs 1.
int kibOf(qsizetype bytes)
{
    return int(std::max<qsizetype>(1, bytes / 1024));
}

} // namespace

ProductPhotoCache& ProductPhotoCache::instance()
{
    // Created on first use and never destroyed.
    static ProductPhotoCache* cache = new ProductPhotoCache;
    return *cache;
}

ProductPhotoCache::ProductPhotoCache()
    : m_squares(kSquaresKiB)
    , m_encoded(kEncodedKiB)
{
    m_clock.start();
}

void ProductPhotoCache::setServices(ProtectedServices* services, const QObject* lifetime)
{
    // Drops the watch on the previous lifetime object, and forgets failures so photos missed under
    // the old services are tried again.
    disconnect(m_lifetime);
    m_services = services;
    m_missing.clear();
    // When the lifetime object is destroyed the services pointer is cleared, so later loads are
    // marked missed instead of calling it.
    if (lifetime)
        m_lifetime = connect(lifetime, &QObject::destroyed, this, [this] { m_services = nullptr; });
}

void ProductPhotoCache::reset()
{
    // Replies still in flight carry the old generation and are dropped when they arrive.
    ++m_generation;
    disconnect(m_lifetime);
    m_services = nullptr;
    m_loads.clear();
    m_squares.clear();
    m_encoded.clear();
    m_missing.clear();
    m_fetches = 0;
}

QImage ProductPhotoCache::cropSquare(const QImage& image, int size)
{
    if (image.isNull() || size <= 0)
        return {};
    // Scaling with KeepAspectRatioByExpanding covers the square, then the centre is cut out: a
    // 200×100 image at size 50 becomes 100×50, copied from x 25, y 0.
    const QImage filled = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return filled.copy((filled.width() - size) / 2, (filled.height() - size) / 2, size, size);
}

QPixmap ProductPhotoCache::square(const QJsonObject& product, int size, QWidget* requester)
{
    const QJsonValue image = product.value(kImagePath);
    if (!image.isString() || size <= 0)
        return {};
    const QString path = image.toString();
    // A stored reference names itself, so it is both key and source.
    if (PhotoStore::isReference(path))
        return lookUp(path, path, size, requester);
    if (!path.startsWith(QLatin1String("data:image/")))
        return {};
    // Hashing the whole data URI on every paint would cost more than the paint: the record's
    // id, last change and photo length name it instead.
    const QString key = QStringLiteral("inline:") + product.value(QStringLiteral("id")).toString() + QLatin1Char('|')
        + QString::number(product.value(QStringLiteral("updated_at")).toDouble(), 'f', 0) + QLatin1Char('|')
        + QString::number(path.size());
    return lookUp(key, path, size, requester);
}

QPixmap ProductPhotoCache::storedSquare(const QString& reference, int size, QWidget* requester)
{
    if (!PhotoStore::isReference(reference) || size <= 0)
        return {};
    return lookUp(reference, reference, size, requester);
}

QPixmap ProductPhotoCache::lookUp(const QString& key, const QString& source, int size, QWidget* requester)
{
    // A hit returns at once; otherwise a null pixmap comes back and the requester is repainted
    // once the square exists.
    if (const QPixmap* cached = m_squares.object(squareKey(key, size)))
        return *cached;
    if (isMissing(key))
        return {};
    Load& load = m_loads[key];
    load.source = source;
    // Sizes form a set and requesters are not duplicated, so repeated paints before the photo
    // arrives queue nothing new.
    load.sizes.insert(size);
    if (requester && !load.requesters.contains(requester))
        load.requesters.append(requester);
    // Only one load runs per key; sizes asked for meanwhile wait for decoded to start again.
    if (!load.running)
        start(key);
    return {};
}

void ProductPhotoCache::start(const QString& key)
{
    Load& load = m_loads[key];
    load.running = true;
    // The pending sizes are taken and cleared, so sizes added while this round runs form the next
    // round.
    const QList<int> sizes = load.sizes.values();
    load.sizes.clear();
    // Kept encoded bytes skip both the fetch and the base64 decode.
    if (const QByteArray* bytes = m_encoded.object(key)) {
        decode(key, *bytes, {}, sizes);
        return;
    }
    // A source that is not a reference is the inline data URI itself.
    if (!PhotoStore::isReference(load.source)) {
        decode(key, {}, load.source, sizes);
        return;
    }
    if (!m_services) {
        missed(key);
        return;
    }
    ++m_fetches;
    // Captured so a reset during the fetch makes the reply be ignored.
    const quint64 generation = m_generation;
    const QString reference = load.source;
    whenFinished(
        this,
        m_services->call([reference](ServiceSet& services) { return services.products->getPhotoDataUri(reference); }),
        [this, key, sizes, generation](const QJsonValue& uri) {
            if (generation != m_generation)
                return;
            // A non-string reply counts as a missing photo, as does a failed call.
            if (uri.isString())
                decode(key, {}, uri.toString(), sizes);
            else
                missed(key);
        },
        [this, key, generation](const std::exception_ptr&) {
            if (generation == m_generation)
                missed(key);
        });
}

void ProductPhotoCache::decode(const QString& key, const QByteArray& bytes, const QString& uri, const QList<int>& sizes)
{
    const quint64 generation = m_generation;
    // decodeSquares is static and works only on copies of its arguments, so it can run on a worker
    // thread; the result returns to this object's thread.
    whenFinished(this, QtConcurrent::run(&ProductPhotoCache::decodeSquares, bytes, uri, sizes),
        [this, key, generation](const Decoded& result) {
            if (generation == m_generation)
                decoded(key, result);
        });
}

ProductPhotoCache::Decoded ProductPhotoCache::decodeSquares(
    const QByteArray& bytes, const QString& uri, const QList<int>& sizes)
{
    Decoded result;
    // Kept bytes are used as given; otherwise the data URI's payload is decoded.
    result.bytes = bytes.isEmpty() ? payloadOf(uri) : bytes;
    QImage image;
    // Empty or unreadable bytes leave no squares, which decoded treats as a miss.
    if (result.bytes.isEmpty() || !image.loadFromData(result.bytes))
        return result;
    for (const int size : sizes)
        result.squares.insert(size, cropSquare(image, size));
    return result;
}

void ProductPhotoCache::decoded(const QString& key, const Decoded& result)
{
    if (result.squares.isEmpty()) {
        missed(key);
        return;
    }
    // The first successful decode keeps the encoded bytes for sizes asked for later.
    if (!m_encoded.contains(key))
        m_encoded.insert(key, new QByteArray(result.bytes), kibOf(result.bytes.size()));
    for (auto it = result.squares.cbegin(); it != result.squares.cend(); ++it)
        m_squares.insert(squareKey(key, it.key()), new QPixmap(QPixmap::fromImage(it.value())),
            kibOf(qsizetype(it.value().sizeInBytes())));

    Load& load = m_loads[key];
    // Requesters are taken before start may run again, so only those waiting for this round are
    // repainted here.
    const QList<QPointer<QWidget>> requesters = std::exchange(load.requesters, {});
    load.running = false;
    // Sizes asked for while these were made come from the kept encoded photo.
    if (load.sizes.isEmpty())
        m_loads.remove(key);
    else
        start(key);
    for (const QPointer<QWidget>& widget : requesters) {
        // A QPointer is null once its widget is destroyed, so destroyed requesters are skipped.
        if (widget)
            widget->update();
    }
    emit photoReady(key);
}

void ProductPhotoCache::missed(const QString& key)
{
    // The pending load and its requesters are dropped without a repaint; the key is then refused
    // until the retry delay passes.
    m_loads.remove(key);
    m_missing.insert(key, m_clock.elapsed());
}

bool ProductPhotoCache::isMissing(const QString& key)
{
    const auto found = m_missing.constFind(key);
    if (found == m_missing.constEnd())
        return false;
    // Within 60 seconds of the miss the key stays refused; after that its entry is erased and a
    // new load may start.
    if (m_clock.elapsed() - found.value() < kMissRetryMs)
        return true;
    m_missing.erase(found);
    return false;
}
