/*
 * Writes a catalogue backup into the store as product and category records and queues a sync
 * operation for each product change. restoreCatalog() parses the document strictly again and runs
 * the authorise step. It then writes everything in one store transaction through write(), which
 * plans every record before changing any. In replace mode every active product is retired first;
 * in append mode, a product sharing a SKU or barcode with exactly one active product takes over
 * that row. restoreCatalogIncrementally() sends each product through restoreCatalog() on its own,
 * collecting failures and reporting progress.
 */
#include "exchange/CatalogRestorer.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/Uuid.h"
#include "exchange/CatalogBackupParser.h"
#include "exchange/CatalogImportError.h"
#include "exchange/ImportFailureCode.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "sync/OperationsRepository.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QThread>

namespace {

const QString kReplace = QStringLiteral("replace");

bool isActiveProduct(const QJsonObject& product)
{
    const QJsonValue active = product.value(QStringLiteral("is_active"));
    return active != QJsonValue(false) && active != QJsonValue(0);
}

// Any non-string value, including absence, becomes null, so the record always holds the field.
QJsonValue textOrNull(const QJsonObject& entry, const char* field)
{
    const QJsonValue value = entry.value(QLatin1String(field));
    return value.isString() ? value : QJsonValue(QJsonValue::Null);
}

// Starts from the normalised entry, so its fields pass straight through. Each call gets a fresh
// id, which append mode may overwrite with a matched product's id.
QJsonObject productRecord(const QJsonObject& entry, const QJsonValue& categoryId, qint64 now)
{
    QJsonObject record = entry;
    record.remove(QStringLiteral("category"));
    // The photo's data URI moves to image_path as text, and category is replaced by category_id
    // below.
    record.remove(QStringLiteral("image"));
    record.insert(QStringLiteral("id"), generateUUID());
    record.insert(QStringLiteral("barcode"), textOrNull(entry, "barcode"));
    record.insert(QStringLiteral("sku"), textOrNull(entry, "sku"));
    record.insert(QStringLiteral("category_id"), categoryId);
    if (!record.contains(QStringLiteral("discount_price")))
        record.insert(QStringLiteral("discount_price"), QJsonValue::Null);
    // A restored product starts at price revision 1, even when it replaces an existing row.
    record.insert(QStringLiteral("price_revision"), 1);
    if (!record.contains(QStringLiteral("min_stock_alert")))
        record.insert(QStringLiteral("min_stock_alert"), 0);
    // A missing unit defaults to piece.
    if (!entry.value(QStringLiteral("unit")).isString())
        record.insert(QStringLiteral("unit"), QStringLiteral("piece"));
    record.insert(QStringLiteral("image_path"), textOrNull(entry, "image"));
    record.insert(QStringLiteral("is_active"), 1);
    record.insert(QStringLiteral("created_at"), now);
    record.insert(QStringLiteral("updated_at"), now);
    return record;
}

// The active products sharing the record's non-empty SKU or barcode.
QList<QJsonObject> sameCodes(const QJsonArray& existing, const QJsonObject& record)
{
    const QString sku = record.value(QStringLiteral("sku")).toString();
    const QString barcode = record.value(QStringLiteral("barcode")).toString();
    QList<QJsonObject> matches;
    for (const QJsonValue& value : existing) {
        const QJsonObject product = value.toObject();
        if (!isActiveProduct(product))
            continue;
        // Inactive products are ignored. A match on either SKU or barcode counts, and empty codes
        // never match.
        if ((!sku.isEmpty() && product.value(QStringLiteral("sku")).toString() == sku)
            || (!barcode.isEmpty() && product.value(QStringLiteral("barcode")).toString() == barcode))
            matches.append(product);
    }
    return matches;
}

} // namespace

CatalogRestorer::CatalogRestorer(LocalStore& store, OperationsRepository& operations, BackupLimits limits)
    : m_store(store)
    , m_operations(operations)
    , m_limits(limits)
{
}

void CatalogRestorer::restoreCatalog(
    const QJsonObject& document, const Step& authorise, const QString& mode, const Step& assertAuthorized)
{
    // Any mode other than replace or append is refused before the document is read.
    if (mode != kReplace && mode != QLatin1String("append"))
        throw CodeError(QStringLiteral("backup_invalid"), QStringLiteral("mode ") + mode);
    // The document is parsed again even if it came from parse(), so only normalised entries are
    // written.
    const QJsonObject parsed = CatalogBackupParser(m_limits).parse(document);
    // Authorisation runs outside the transaction; assertAuthorized then runs again inside it,
    // before any write.
    if (authorise)
        authorise();
    // One timestamp is shared by every record and operation of this restore.
    const qint64 now = Clock::nowMs();
    m_store.transaction([&](StoreTransaction& transaction) {
        if (assertAuthorized)
            assertAuthorized();
        write(transaction, parsed, mode, now);
    });
}

void CatalogRestorer::write(StoreTransaction& transaction, const QJsonObject& document, const QString& mode, qint64 now)
{
    // Category names to ids: an existing category of exactly that name, or a new one.
    QHash<QString, QString> categoryIds;
    // When several stored categories share a name, the first one keeps that name's id.
    for (const QJsonValue& category : transaction.load(WebKeys::categories)) {
        const QJsonObject record = category.toObject();
        const QString name = record.value(QStringLiteral("name")).toString();
        if (!categoryIds.contains(name))
            categoryIds.insert(name, record.value(QStringLiteral("id")).toString());
    }
    const QJsonArray entries = document.value(QStringLiteral("products")).toArray();
    QStringList names;
    for (const QJsonValue& category : document.value(QStringLiteral("categories")).toArray())
        names.append(category.toObject().value(QStringLiteral("name")).toString());
    for (const QJsonValue& entry : entries)
        names.append(entry.toObject().value(QStringLiteral("category")).toString());
    // Names come from the category list and from the products' own categories. Each name not yet
    // known gets one new category, however often it appears.
    for (const QString& name : std::as_const(names)) {
        if (name.isEmpty() || categoryIds.contains(name))
            continue;
        const QString id = generateUUID();
        categoryIds.insert(name, id);
        transaction.insertBack(WebKeys::categories,
            QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
                { QStringLiteral("created_at"), now } });
    }

    // Products is a small, cached collection; rows are looked up only for the ones written over.
    const QJsonArray existing = transaction.load(WebKeys::products);
    // Looks up the stored row of a listed product; a missing row is a write failure that aborts
    // the restore.
    const auto storedProduct = [&transaction](const QJsonObject& product) {
        const std::optional<StoredRecord> stored
            = transaction.find(WebKeys::products, product.value(QStringLiteral("id")).toString());
        if (!stored)
            throw CodeError(QStringLiteral("backup_write_failed"), QStringLiteral("product row missing"));
        return *stored;
    };

    struct Planned
    {
        QJsonObject record;
        std::optional<StoredRecord> replaces;
    };
    // Every record is planned before any write, so matching sees the products as they were before
    // this restore.
    QList<Planned> planned;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString category = entry.value(QStringLiteral("category")).toString();
        Planned next { productRecord(entry,
                           category.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(categoryIds.value(category)),
                           now),
            std::nullopt };
        // Replace mode does no matching: the old products are retired below and every entry
        // becomes a new product.
        if (mode != kReplace) {
            const QList<QJsonObject> matches = sameCodes(existing, next.record);
            // Two or more active products holding the entry's codes make the whole restore fail,
            // naming this product.
            if (matches.size() > 1)
                throw CatalogImportError(entry.value(QStringLiteral("name")).toString(), QStringLiteral("conflict"));
            if (matches.size() == 1) {
                // Taking over the matched id turns the write below into an update of that row
                // instead of an insert.
                next.record.insert(QStringLiteral("id"), matches.first().value(QStringLiteral("id")));
                next.replaces = storedProduct(matches.first());
            }
        }
        planned.append(next);
    }

    const auto enqueue = [&](const QString& id, const QString& type, const QJsonObject& payload) {
        m_operations.enqueue(transaction, { QStringLiteral("product"), id, type, payload });
    };
    if (mode == kReplace) {
        for (const QJsonValue& value : existing) {
            if (!isActiveProduct(value.toObject()))
                continue;
            const StoredRecord stored = storedProduct(value.toObject());
            const QJsonValue id = stored.body.value(QStringLiteral("id"));
            // Each retired product gets a delete operation carrying is_active false.
            enqueue(id.toString(), QStringLiteral("delete"),
                QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("is_active"), false },
                    { QStringLiteral("updated_at"), now } });
            QJsonObject retired = stored.body;
            retired.insert(QStringLiteral("is_active"), 0);
            // Retired products lose their SKU and barcode, so the restored products can take the
            // same codes.
            retired.insert(QStringLiteral("sku"), QJsonValue::Null);
            retired.insert(QStringLiteral("barcode"), QJsonValue::Null);
            retired.insert(QStringLiteral("updated_at"), now);
            transaction.update(WebKeys::products, stored, retired);
        }
    }
    for (const Planned& next : std::as_const(planned)) {
        QJsonObject payload;
        if (next.replaces) {
            transaction.update(WebKeys::products, *next.replaces, next.record);
            payload = transaction.find(WebKeys::products, next.record.value(QStringLiteral("id")).toString())->body;
        } else {
            payload = transaction.insertBack(WebKeys::products, next.record).body;
        }
        // The operation carries the photo by reference, never its bytes.
        payload.insert(QStringLiteral("is_active"), true);
        enqueue(next.record.value(QStringLiteral("id")).toString(),
            next.replaces ? QStringLiteral("update") : QStringLiteral("create"), payload);
    }
}

// Each product runs as a restore of its own, with its own parse, authorise call and transaction,
// so a failing product leaves the ones before it written.
QJsonObject CatalogRestorer::restoreCatalogIncrementally(
    const QJsonObject& document, const Step& authorise, const Options& options)
{
    if (options.mode != kReplace && options.mode != QLatin1String("append"))
        throw CodeError(QStringLiteral("backup_invalid"), QStringLiteral("mode ") + options.mode);
    const QJsonArray products = document.value(QStringLiteral("products")).toArray();
    const QJsonArray categories = document.value(QStringLiteral("categories")).toArray();
    int completed = 0;
    int processed = 0;
    bool cancelled = false;
    QJsonArray failed;
    const auto state = [&] {
        return QJsonObject { { QStringLiteral("completed"), completed }, { QStringLiteral("processed"), processed },
            { QStringLiteral("total"), products.size() }, { QStringLiteral("failed"), failed },
            { QStringLiteral("cancelled"), cancelled } };
    };
    const auto report = [&] {
        if (options.onProgress)
            options.onProgress(state());
    };
    // Progress is reported once before the first product, after each product, and once more with
    // the final result.
    report();
    for (const QJsonValue& value : products) {
        // Each product is its own transaction: other work on the data lock gets its turn between.
        QThread::yieldCurrentThread();
        // Cancellation is checked before each product; the product in hand when it is seen counts
        // as neither processed nor failed.
        if (options.cancelled && options.cancelled()) {
            cancelled = true;
            break;
        }
        const QJsonObject product = value.toObject();
        const QString name = product.value(QStringLiteral("name")).toString();
        try {
            if (options.assertAuthorized)
                options.assertAuthorized();
            const QString category = product.value(QStringLiteral("category")).toString();
            QJsonArray named;
            // The single-product document carries only the categories whose name equals the
            // product's category.
            for (const QJsonValue& entry : categories) {
                if (entry.toObject().value(QStringLiteral("name")).toString() == category)
                    named.append(entry);
            }
            // The requested mode holds until a product succeeds, so if the first product fails,
            // the second still runs in replace mode.
            QJsonObject single = document;
            single.insert(QStringLiteral("categories"), named);
            single.insert(QStringLiteral("products"), QJsonArray { product });
            // The first product written clears the old catalogue; the rest join it.
            restoreCatalog(
                single, authorise, completed == 0 ? options.mode : QStringLiteral("append"), options.assertAuthorized);
            ++completed;
        } catch (const std::exception& error) {
            // The failure records the product's name and the code importFailureCode derives, and
            // the loop goes on. For example, three products with the second failing end with
            // completed 2, processed 3 and one failed entry.
            failed.append(
                QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("code"), importFailureCode(error) } });
        }
        ++processed;
        report();
    }
    const QJsonObject result = state();
    if (options.onProgress)
        options.onProgress(result);
    return result;
}
