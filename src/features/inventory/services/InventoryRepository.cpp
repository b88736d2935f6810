/*
 * Stock movements and stock queries over the local store. createLog checks a movement, and in one
 * transaction adds its change to the product's stock and puts a log entry with the stock before
 * and after at the front of the log. The movement readers give one product's logs or all logs,
 * newest first. The product readers give the unarchived products that are low in stock, lowest
 * first, or out of stock, by name. Every reader logs a failure and returns an empty array.
 * createLog logs its failure and throws it again.
 */
#include "features/inventory/services/InventoryRepository.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/ErrorMessage.h"
#include "app/Uuid.h"
#include "features/products/services/StockRules.h"
#include "services/BoundaryLimits.h"
#include "services/ChoiceBoundary.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QCollator>
#include <QList>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>

// Warnings from this file go out under this category, so they can be filtered by it.
Q_LOGGING_CATEGORY(lcInventory, "tillvane.inventory")

namespace {
const QString idField = QStringLiteral("id");
const QString productIdField = QStringLiteral("product_id");
const QString createdAtField = QStringLiteral("created_at");
const QString stockField = QStringLiteral("stock_quantity");

// The shared change types and the partners' product withdrawals.
const QStringList& movementTypes()
{
    // Built once, on first use. The partner withdrawal type is accepted here on top of the shared
    // change types.
    static const QStringList types = InventoryChangeTypes::all + QStringList { QStringLiteral("PARTNER_WITHDRAWAL") };
    return types;
}

// A movement names its product, one of the known types, a signed number of base units, and
// texts a screen can show; a movement for a product since deleted is still logged.
void requireMovementInput(const QJsonObject& input)
{
    // The product id must be a non-empty string. A missing id, a number or "" all fail with the
    // same error before the length check.
    const QJsonValue productId = input.value(productIdField);
    if (!productId.isString() || productId.toString().isEmpty())
        throw AppError(QStringLiteral("message299"));
    TextBoundary::require(productId.toString(), BoundaryLimits::maxCodeLength);
    ChoiceBoundary::require(input.value(QStringLiteral("change_type")), movementTypes());
    const QJsonValue change = input.value(QStringLiteral("quantity_change"));
    // Only a JSON number passes. A quantity given as the string "5" is refused rather than
    // converted.
    if (!change.isDouble())
        throw AppError(QStringLiteral("inventory.quantityInvalid"));
    NumberBoundary::requireQuantity(change.toDouble());
    // The reference and the note are both optional, and only the note may hold line breaks.
    TextBoundary::requireValue(input.value(QStringLiteral("reference_id")), BoundaryLimits::maxCodeLength,
        TextBoundary::LineBreaks::Refused, true);
    TextBoundary::requireValue(
        input.value(QStringLiteral("note")), BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept, true);
}

void logFailure(const char* context)
{
    // Called from inside a catch block, where current_exception() still gives the failure being
    // handled.
    qCWarning(lcInventory).noquote() << context << describeFailure(std::current_exception());
}

// Here only the value false archives a product; 0 still lists.
bool isArchived(const QJsonObject& product)
{
    // A missing field, null, 0 or "false" all leave the product listed.
    const QJsonValue active = product.value(QStringLiteral("is_active"));
    return active.isBool() && !active.toBool();
}

// Records that are not objects read as empty objects and are passed to the filter like any other.
QList<QJsonObject> objectsOf(const QJsonArray& records, const std::function<bool(const QJsonObject&)>& keep)
{
    QList<QJsonObject> result;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        if (keep(record))
            result.append(record);
    }
    return result;
}

// A negative limit means no limit. With limit 2 and five records, the first two in list order are
// kept.
QJsonArray arrayOf(const QList<QJsonObject>& records, qsizetype limit = -1)
{
    QJsonArray result;
    for (const QJsonObject& record : records) {
        if (limit >= 0 && result.size() >= limit)
            break;
        result.append(record);
    }
    return result;
}

// Stable, so movements with the same time keep their log order (newest first as written).
void sortNewestFirst(QList<QJsonObject>& logs)
{
    std::stable_sort(logs.begin(), logs.end(), [](const QJsonObject& a, const QJsonObject& b) {
        // A missing or non-numeric time reads as 0, so such logs sink to the end.
        return a.value(createdAtField).toDouble(0) > b.value(createdAtField).toDouble(0);
    });
}
} // namespace

InventoryRepository::InventoryRepository(LocalStore& store)
    : m_store(store)
{
}

QJsonArray InventoryRepository::getProductLogs(const QString& productId)
{
    try {
        // The logs for one product come from a lookup on product_id and are sorted here by their
        // own times.
        QList<QJsonObject> logs;
        const QList<StoredRecord> stored = m_store.transaction([&](StoreTransaction& transaction) {
            return transaction.where(WebKeys::inventoryLogs, productIdField, productId);
        });
        for (const StoredRecord& record : stored)
            logs.append(record.body);
        sortNewestFirst(logs);
        return arrayOf(logs);
    } catch (...) {
        logFailure("Error fetching inventory logs:");
        return {};
    }
}

QJsonArray InventoryRepository::getAllLogs(int limit)
{
    try {
        // Movements received from a paired device are appended with the sale's time, so the
        // stored order alone is not "newest first": the time index orders them.
        const QList<StoredRecord> stored = m_store.transaction([limit](StoreTransaction& transaction) {
            // The whole time range is read, from minus to plus infinity, so every log qualifies
            // and only the count limits the result. A negative limit is passed as 0.
            return transaction.range(WebKeys::inventoryLogs, -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::infinity(), std::max(limit, 0), true);
        });
        QJsonArray logs;
        for (const StoredRecord& record : stored)
            logs.append(record.body);
        return logs;
    } catch (...) {
        logFailure("Error fetching all inventory logs:");
        return {};
    }
}

QJsonObject InventoryRepository::createLog(const QJsonObject& input)
{
    try {
        requireMovementInput(input);
        const QString productId = input.value(productIdField).toString();
        // The change is the number already checked by requireMovementInput.
        const double change = input.value(QStringLiteral("quantity_change")).toDouble(0);
        const qint64 now = Clock::nowMs();

        // Stays 0 when the product is not found, so a movement for a deleted product is logged
        // from 0 to the change, with no stock written.
        double previousStock = 0;
        return m_store.transaction([&](StoreTransaction& transaction) {
            if (const std::optional<StoredRecord> stored = transaction.find(WebKeys::products, productId)) {
                QJsonObject product = stored->body;
                previousStock = product.value(stockField).toDouble(0);
                // The new stock is checked before anything is written. A movement that would break
                // the quantity rule throws, and neither the product nor the log is stored.
                NumberBoundary::requireQuantity(previousStock + change);
                product.insert(stockField, previousStock + change);
                // The product's update time and the log's creation time share one clock reading.
                product.insert(QStringLiteral("updated_at"), now);
                transaction.update(WebKeys::products, *stored, product);
            }

            QJsonObject log;
            log.insert(idField, generateUUID());
            log.insert(productIdField, productId);
            log.insert(QStringLiteral("change_type"), input.value(QStringLiteral("change_type")));
            log.insert(QStringLiteral("quantity_change"), change);
            log.insert(QStringLiteral("previous_stock"), previousStock);
            log.insert(QStringLiteral("new_stock"), previousStock + change);
            // A reference or note is copied only when present. An explicit null is kept as null.
            for (const QString& optional : { QStringLiteral("reference_id"), QStringLiteral("note") }) {
                const QJsonValue value = input.value(optional);
                if (!value.isUndefined())
                    log.insert(optional, value);
            }
            log.insert(createdAtField, now);

            // New logs go to the front, matching the newest-first order the readers keep.
            transaction.insertFront(WebKeys::inventoryLogs, log);
            return log;
        });
    } catch (...) {
        logFailure("Error creating inventory log:");
        throw;
    }
}

QJsonArray InventoryRepository::getLowStockProducts()
{
    try {
        // The filter runs on the products as loaded, then sorts ascending by stock. A missing
        // stock counts as 0 and comes first, and equal stocks keep the stored order.
        QList<QJsonObject> products = objectsOf(m_store.webLoad(WebKeys::products),
            [](const QJsonObject& product) { return !isArchived(product) && isLowStock(product); });
        std::stable_sort(products.begin(), products.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(stockField).toDouble(0) < b.value(stockField).toDouble(0);
        });
        return arrayOf(products);
    } catch (...) {
        logFailure("Error fetching low stock products:");
        return {};
    }
}

QJsonArray InventoryRepository::getOutOfStockProducts()
{
    try {
        QList<QJsonObject> products = objectsOf(m_store.webLoad(WebKeys::products),
            [](const QJsonObject& product) { return !isArchived(product) && isOutOfStock(product); });
        // Names are compared by QCollator in the default locale, not by raw code points. Equal
        // names keep their stored order.
        const QCollator collator;
        const QString name = QStringLiteral("name");
        std::stable_sort(products.begin(), products.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            return collator.compare(a.value(name).toString(), b.value(name).toString()) < 0;
        });
        return arrayOf(products);
    } catch (...) {
        logFailure("Error fetching out of stock products:");
        return {};
    }
}
