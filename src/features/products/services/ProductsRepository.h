#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcProducts)

class LocalStore;
class OperationsRepository;
class StoreTransaction;

// The catalogue: creates, edits, deletes, finds and searches the records of the products
// collection. Runs on the data thread; every change is also queued for paired devices.
class ProductsRepository
{
public:
    // Called after an update that gives a product with an unknown cost (<= 0) its first cost,
    // so that past sale lines can be given that cost.
    using CostBackfill = std::function<void(const QString& productId, double newCost)>;

    ProductsRepository(LocalStore& store, OperationsRepository& operations);
    ~ProductsRepository();

    static const QString& webStorageKey();

    void setCostBackfill(CostBackfill hook);

    // `image` undefined: the input's image_path is used. Returns the new id.
    QString createProduct(const QJsonObject& input, const QJsonValue& image = QJsonValue::Undefined);
    // `image` null removes the photo, a text replaces it, undefined keeps changes.image_path or the old one.
    // An unknown id does nothing.
    void updateProduct(const QString& id, const QJsonObject& changes, const QJsonValue& image = QJsonValue::Undefined);
    void deleteProduct(const QString& id);

    // Active products, newest created_at first (ties in collection order).
    QJsonArray getAllProducts();
    // Any product, active or not; null when unknown.
    QJsonValue getProductById(const QString& id);
    // Active products whose barcode equals `code` exactly.
    QJsonValue getProductByBarcode(const QString& code);
    QJsonArray getProductsByBarcode(const QString& code);
    QJsonValue getProductBySKU(const QString& sku);
    // Any other product, active or not, carrying the trimmed barcode.
    bool hasBarcodeConflict(const QString& barcode, const QString& excludedId = {});
    // Active products by name or SKU (trimmed, case-insensitive) or barcode (as typed), in collection order.
    QJsonArray searchProducts(const QString& text);
    void clearWebProducts();
    // The data URI a stored photo reference ("photo:sha256:...") stands for; null when the text
    // is no reference or the photo is unknown.
    QJsonValue getPhotoDataUri(const QString& reference);

private:
    struct Entry
    {
        QString id;
        QString lowerName;
        QString barcode;
        QString sku;
        QString lowerSku;
        // As the conflict checks compare them, worked out once rather than on every check.
        QString trimmedBarcode;
        QString trimmedSku;
        double createdAt = 0;
        bool active = false;

        bool operator==(const Entry&) const = default;
    };

    // What the till asks on every scan and keystroke, derived once per loaded collection.
    struct Index
    {
        QJsonArray records;
        QList<Entry> entries;
        // The look-ups hold positions as they were when indexed; each product put in front since
        // then moves the rest one place back.
        QHash<QString, qsizetype> byId;
        QHash<QString, QList<qsizetype>> activeByBarcode;
        QHash<QString, qsizetype> firstActiveBySku;
        qsizetype frontInserts = 0;
        std::optional<QList<qsizetype>> newestFirst; // positions in records

        qsizetype position(qsizetype held) const { return held + frontInserts; }
    };

    const Index& currentIndex();
    // True when `records` differ from the indexed ones only in what the index does not hold
    // (stock, prices, dates): the index then stays, with the new records.
    bool indexHoldsFor(const QJsonArray& records) const;
    // True when `records` are the indexed ones with one product put in front, as creating a
    // product leaves them: the index then takes that product in without a rebuild.
    bool takeInFrontInsert(const QJsonArray& records);
    static Entry entryOf(const QJsonObject& product);
    // Returns the positions of photos still held as temporary references not yet tried.
    QList<qsizetype> buildIndex(const QJsonArray& records);
    QJsonArray convertTemporaryImages(const QJsonArray& records, const QList<qsizetype>& positions);
    void requireUniqueSku(const QString& sku, const QString& excludedId);
    void enqueueProductOperation(
        StoreTransaction& transaction, const QString& id, const QString& operationType, const QJsonObject& payload);

    LocalStore& m_store;
    OperationsRepository& m_operations;
    CostBackfill m_costBackfill;
    std::unique_ptr<Index> m_index;
    // Photo references that could not be read this run; they are not tried again.
    QSet<QString> m_failedImages;
};
