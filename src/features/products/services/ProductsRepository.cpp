/*
 * Keeps the product catalogue in the local store under the products web key and answers every
 * lookup from an in-memory index of it. Reads go through currentIndex. It reuses the index when
 * the stored array is unchanged or differs only in fields the entries ignore. It extends the index
 * for a single record inserted in front. Otherwise it rebuilds, converting temporary photo
 * references to data URIs and saving them. Writes check input with ProductDraftValidator and
 * ProductRecordBoundary, then change the store and enqueue a sync operation in one transaction.
 * Reads log failures and return empty or null; writes log and rethrow.
 */
#include "features/products/services/ProductsRepository.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/JsonText.h"
#include "app/Uuid.h"
#include "features/products/services/PricingRules.h"
#include "features/products/services/ProductCleaners.h"
#include "features/products/services/ProductDraftValidator.h"
#include "features/products/services/ProductImage.h"
#include "features/products/services/ProductRecordBoundary.h"
#include "features/products/services/StockRules.h"
#include "store/LocalStore.h"
#include "store/PhotoStore.h"
#include "store/WebKeys.h"
#include "sync/OperationsRepository.h"

#include <algorithm>
#include <cmath>

// Warnings for failed reads, writes, enqueues and photo conversions all go to this category.
Q_LOGGING_CATEGORY(lcProducts, "tillvane.products")

namespace {

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kBarcode = QStringLiteral("barcode");
const QString kSku = QStringLiteral("sku");
const QString kCategoryId = QStringLiteral("category_id");
const QString kSupplierId = QStringLiteral("supplier_id");
const QString kCostPrice = QStringLiteral("cost_price");
const QString kSellingPrice = QStringLiteral("selling_price");
const QString kPricingRules = QStringLiteral("pricing_rules");
const QString kDiscountPrice = QStringLiteral("discount_price");
const QString kPriceRevision = QStringLiteral("price_revision");
const QString kStockQuantity = QStringLiteral("stock_quantity");
const QString kStockTracked = QStringLiteral("stock_tracked");
const QString kMinStockAlert = QStringLiteral("min_stock_alert");
const QString kUnit = QStringLiteral("unit");
const QString kSaleUnit = QStringLiteral("sale_unit");
const QString kSaleUnitFactor = QStringLiteral("sale_unit_factor");
const QString kImagePath = QStringLiteral("image_path");
const QString kExpiryDate = QStringLiteral("expiry_date");
const QString kReminderDays = QStringLiteral("reminder_days");
const QString kIsActive = QStringLiteral("is_active");
const QString kCreatedAt = QStringLiteral("created_at");
const QString kUpdatedAt = QStringLiteral("updated_at");
const QString kAllowMissingCost = QStringLiteral("allow_missing_cost");
// This unit is given to a product whose unit text is empty. At creation and on update, it is used
// when neither the change nor the old record names a unit.
const QString kDefaultUnit = QStringLiteral("piece");

QString storedText(const QJsonValue& value)
{
    // Numbers, booleans and objects read as empty, so they never enter the index as ids, codes or
    // photo references.
    return value.isString() ? value.toString() : QString();
}

// Barcode, SKU, category and supplier: trimmed, and absent rather than empty.
void setOptionalText(QJsonObject& record, const QString& key, const QJsonValue& value)
{
    const QString text = textFromInput(value);
    if (text.isEmpty())
        record.remove(key);
    else
        record.insert(key, text);
}

// Stored as text (or null); a document given as an object is kept as its JSON text.
QJsonValue pricingRulesValue(const QJsonValue& value)
{
    if (isEmptyInput(value))
        return QJsonValue::Null;
    if (value.isString())
        return value;
    return jsonText(value);
}

// Null and absent promotional prices count as the same "no promotion".
std::optional<double> promotionOf(const QJsonValue& value)
{
    // Otherwise numberFromInput decides. The optionals are compared whole, so nullopt never equals
    // a number.
    if (isEmptyInput(value))
        return std::nullopt;
    return numberFromInput(value);
}

// A given value, or nothing when the key is absent or null.
std::optional<QJsonValue> given(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // Only absent and null fall back; false, 0 and "" are kept as given.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

bool sameNumber(double a, double b)
{
    // NaN never equals itself. Without this check, an unreadable old price and an unreadable new
    // price would count as a change and bump price_revision.
    return a == b || (std::isnan(a) && std::isnan(b));
}

QString unitOf(const QJsonValue& value)
{
    const QString unit = textFromInput(value);
    return unit.isEmpty() ? kDefaultUnit : unit;
}

void logFailure(const char* message, const std::exception& error)
{
    qCWarning(lcProducts) << message << error.what();
}

} // namespace

ProductsRepository::ProductsRepository(LocalStore& store, OperationsRepository& operations)
    : m_store(store)
    , m_operations(operations)
{
}

ProductsRepository::~ProductsRepository() = default;

// Returns the same key that every read and write in this class uses.
const QString& ProductsRepository::webStorageKey()
{
    return WebKeys::products;
}

// The hook runs after updateProduct commits, and only when the cost moves from unknown (missing,
// non-finite or not positive) to positive. With no hook set, nothing runs.
void ProductsRepository::setCostBackfill(CostBackfill hook)
{
    m_costBackfill = std::move(hook);
}

// Every read goes through here. The store hands back the array it caches, so an unchanged
// collection compares equal to the indexed one by its shared data, without a deep comparison.
const ProductsRepository::Index& ProductsRepository::currentIndex()
{
    const QJsonArray loaded = m_store.webLoad(WebKeys::products);
    // The same array (shared data, no element compared) on every scan and keystroke; a changed
    // one only after a write.
    if (m_index && (m_index->records == loaded || indexHoldsFor(loaded))) {
        // Adopting the loaded array keeps the next comparison a shared-data one. It also keeps
        // newestFirst valid, because the entries, including active and createdAt, are unchanged.
        m_index->records = loaded;
        return *m_index;
    }
    // Exactly one new object at position 0, with everything else unchanged, extends the index in
    // place.
    if (m_index && takeInFrontInsert(loaded))
        return *m_index;
    m_index.reset();
    // buildIndex installs the new index and returns the positions whose photos are still temporary
    // references not yet marked as failed.
    QList<qsizetype> temporaryImages = buildIndex(loaded);
    if (!temporaryImages.isEmpty()) {
        const QJsonArray converted = convertTemporaryImages(loaded, temporaryImages);
        // When every conversion failed, the array is unchanged. Nothing is saved, and the index
        // built from loaded stays. Those photos are now in m_failedImages, so later rebuilds skip
        // them.
        if (converted != loaded) {
            try {
                m_store.webSave(WebKeys::products, converted);
            } catch (...) {
                m_index.reset(); // so that the next read tries again
                throw;
            }
            // The saved array is indexed again so the index matches the store. The positions it
            // returns are ignored: converted photos are data URIs, and failed ones are skipped.
            buildIndex(converted);
        }
    }
    return *m_index;
}

// A sale rewrites the collection with a few stocks changed. The products it did not touch
// share their data with the indexed ones, so comparing them is cheap; only the touched ones
// are looked at field by field.
bool ProductsRepository::indexHoldsFor(const QJsonArray& records) const
{
    const QJsonArray& indexed = m_index->records;
    // Any insert or removal changes the size, which sends the read to the front-insert path or a
    // rebuild.
    if (records.size() != indexed.size())
        return false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonValue now = records.at(i);
        const QJsonValue before = indexed.at(i);
        if (now == before)
            continue;
        // A non-object replacing an object, or the reverse, cannot be judged by entries.
        if (!now.isObject() || !before.isObject())
            return false;
        const QJsonObject product = now.toObject();
        // A new photo reference may need converting: that is the full rebuild's work.
        if (product.value(kImagePath) != before.toObject().value(kImagePath))
            return false;
        // Equal entries mean that only fields outside the index changed, such as stock, so the
        // positions and maps stay valid.
        if (!(entryOf(product) == m_index->entries.at(i)))
            return false;
    }
    return true;
}

bool ProductsRepository::takeInFrontInsert(const QJsonArray& records)
{
    const QJsonArray& indexed = m_index->records;
    // A longer array whose first record is not an object goes to the full rebuild.
    if (records.size() != indexed.size() + 1 || !records.at(0).isObject())
        return false;
    const QJsonObject product = records.at(0).toObject();
    const QString image = storedText(product.value(kImagePath));
    // A new photo that is still a temporary reference must go through the rebuild's conversion.
    // One already known to fail can be indexed as it is.
    if (!image.isEmpty() && isLocalImageReference(image) && !m_failedImages.contains(image))
        return false; // the rebuild converts it
    // The products behind it share their data with the indexed ones: each comparison is cheap.
    for (qsizetype i = 0; i < indexed.size(); ++i) {
        if (records.at(i + 1) != indexed.at(i))
            return false;
    }

    // Every product behind it moves one place back: one more front insert says so for all of them.
    Index& index = *m_index;
    ++index.frontInserts;
    // Front positions are negative: the first insert takes -1, the second -2, and so on. Positions
    // recorded earlier keep their values, and reads pass stored values through position().
    const qsizetype front = -index.frontInserts;
    Entry entry = entryOf(product);
    // In front, the new product is the first of its id, barcode and SKU.
    index.byId.insert(entry.id, front);
    if (entry.active && !entry.barcode.isEmpty())
        index.activeByBarcode[entry.barcode].prepend(front);
    if (entry.active && !entry.sku.isEmpty())
        index.firstActiveBySku.insert(entry.sku, front);
    index.entries.prepend(std::move(entry));
    // The cached newest-first order is dropped because entry positions shifted by one;
    // getAllProducts rebuilds it on demand.
    index.newestFirst.reset();
    index.records = records;
    return true;
}

ProductsRepository::Entry ProductsRepository::entryOf(const QJsonObject& product)
{
    Entry entry;
    entry.id = storedText(product.value(kId));
    entry.lowerName = textFromInput(product.value(kName)).toLower();
    entry.barcode = storedText(product.value(kBarcode));
    entry.sku = storedText(product.value(kSku));
    entry.lowerSku = entry.sku.toLower();
    entry.trimmedBarcode = entry.barcode.trimmed();
    entry.trimmedSku = entry.sku.trimmed();
    // A missing or non-numeric created_at reads as 0, so the product sorts last in getAllProducts.
    entry.createdAt = product.value(kCreatedAt).toDouble(0);
    // Inactive entries stay indexed by id, but buildIndex and takeInFrontInsert index only active
    // ones by barcode or SKU.
    entry.active = isActiveProduct(product);
    return entry;
}

// A photo still held as a temporary reference to a picked file is read once per run and kept
// as a data URI, so the catalogue does not depend on that file staying where it was.
QJsonArray ProductsRepository::convertTemporaryImages(const QJsonArray& records, const QList<qsizetype>& positions)
{
    QJsonArray converted = records;
    for (const qsizetype i : positions) {
        // Each record is copied, changed and written back, so a failed conversion leaves that
        // position as it was.
        QJsonObject record = converted.at(i).toObject();
        const QString image = storedText(record.value(kImagePath));
        try {
            record.insert(kImagePath, persistentWebImage(image));
            converted.replace(i, record);
        } catch (const std::exception& error) {
            qCWarning(lcProducts) << "Error converting product image:" << error.what();
            // The failed reference is remembered for the life of this repository, so later
            // rebuilds and updates do not try it again.
            m_failedImages.insert(image);
        }
    }
    return converted;
}

QList<qsizetype> ProductsRepository::buildIndex(const QJsonArray& records)
{
    QList<qsizetype> temporaryImages;
    auto index = std::make_unique<Index>();
    index->records = records;
    index->entries.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonValue value = records.at(i);
        Entry entry;
        // Non-object values still get a default entry, which keeps entries aligned with record
        // positions.
        if (value.isObject()) {
            const QJsonObject product = value.toObject();
            entry = entryOf(product);
            // With duplicate ids, the first in store order wins; with duplicate SKUs, the first
            // active one wins.
            if (!index->byId.contains(entry.id))
                index->byId.insert(entry.id, i);
            // All active holders of a barcode are kept in store order, and getProductsByBarcode
            // returns all of them.
            if (entry.active && !entry.barcode.isEmpty())
                index->activeByBarcode[entry.barcode].append(i);
            if (entry.active && !entry.sku.isEmpty() && !index->firstActiveBySku.contains(entry.sku))
                index->firstActiveBySku.insert(entry.sku, i);
            const QString image = storedText(product.value(kImagePath));
            if (!image.isEmpty() && isLocalImageReference(image) && !m_failedImages.contains(image))
                temporaryImages.append(i);
        }
        index->entries.append(std::move(entry));
    }
    m_index = std::move(index);
    return temporaryImages;
}

void ProductsRepository::requireUniqueSku(const QString& sku, const QString& excludedId)
{
    if (sku.isEmpty())
        return;
    // Compares against each active entry's trimmed SKU, so " AB1 " and "AB1" collide. Inactive
    // products and the product being edited are skipped.
    for (const Entry& entry : currentIndex().entries) {
        if (entry.active && entry.id != excludedId && entry.trimmedSku == sku)
            throw AppError(QStringLiteral("message346"));
    }
}

void ProductsRepository::enqueueProductOperation(
    StoreTransaction& transaction, const QString& id, const QString& operationType, const QJsonObject& payload)
{
    // A failed enqueue is logged; the product change itself stands.
    try {
        // The operation is enqueued on the caller's transaction rather than on a separate one.
        m_operations.enqueue(transaction, { QStringLiteral("product"), id, operationType, payload });
    } catch (const std::exception& error) {
        logFailure("Error enqueuing product operation:", error);
    } catch (...) {
        qCWarning(lcProducts) << "Error enqueuing product operation: unknown failure";
    }
}

QString ProductsRepository::createProduct(const QJsonObject& input, const QJsonValue& image)
{
    try {
        const QJsonValue pricingRules = input.value(kPricingRules);
        // Pricing rules, when present in any form, go through readPricing before any other field
        // is checked.
        if (!pricingRules.isUndefined())
            readPricing(pricingRules);

        const ProductDraftValidator rules(ProductDraftValidator::Wording::Catalogue);
        const QString name = rules.name(input.value(kName));
        // allow_missing_cost is passed to the cost check; a non-boolean value reads as false.
        const double cost = rules.cost(input.value(kCostPrice), input.value(kAllowMissingCost).toBool(false));
        const double sellingPrice = rules.sellingPrice(input.value(kSellingPrice));
        const double stock = rules.quantity(input.value(kStockQuantity));
        const QJsonValue discount = rules.discount(input.value(kDiscountPrice), sellingPrice);
        const QJsonValue expiryDate = rules.expiryDate(input.value(kExpiryDate));
        const QJsonValue reminderDays = rules.reminderDays(input.value(kReminderDays));

        const QString unit = unitOf(input.value(kUnit));
        // The sale unit is checked against the resolved unit, so a blank unit is checked as
        // "piece".
        const SaleUnit saleUnit = rules.saleUnit(input.value(kSaleUnit), input.value(kSaleUnitFactor), unit);

        QJsonObject record;
        setOptionalText(record, kBarcode, input.value(kBarcode));
        setOptionalText(record, kSku, input.value(kSku));
        setOptionalText(record, kCategoryId, input.value(kCategoryId));
        setOptionalText(record, kSupplierId, input.value(kSupplierId));

        // The SKU is checked after trimming and only among active products; an empty SKU skips the
        // check.
        requireUniqueSku(storedText(record.value(kSku)), {});

        // An image argument that is a string takes precedence over the input's image_path.
        const QJsonValue imageSource = image.isString() ? image : input.value(kImagePath);
        // A temporary reference becomes a data URI here. An unreadable one throws, and no product
        // is created.
        const QString photo = persistentWebImage(storedText(imageSource));
        if (!photo.isEmpty())
            record.insert(kImagePath, photo);

        const QString id = generateUUID();
        const qint64 now = Clock::nowMs();
        const double minStockAlert = numberFromInput(input.value(kMinStockAlert));
        record.insert(kId, id);
        record.insert(kName, name);
        record.insert(kCostPrice, cost);
        record.insert(kSellingPrice, sellingPrice);
        record.insert(kPricingRules, pricingRulesValue(pricingRules));
        record.insert(kDiscountPrice, discount);
        record.insert(kPriceRevision, 1);
        record.insert(kStockQuantity, stock);
        // An absent or null stock_tracked defaults to 1. Any other value is kept for the boundary
        // check, which refuses non-flags.
        record.insert(kStockTracked, given(input, kStockTracked).value_or(1));
        record.insert(kMinStockAlert, std::isfinite(minStockAlert) ? minStockAlert : 0.0);
        record.insert(kUnit, unit);
        record.insert(kSaleUnit, saleUnit.name);
        record.insert(kSaleUnitFactor, saleUnit.factor);
        record.insert(kExpiryDate, expiryDate);
        record.insert(kReminderDays, reminderDays);
        record.insert(kIsActive, true);
        record.insert(kCreatedAt, now);
        record.insert(kUpdatedAt, now);
        // Runs on the finished record with no previous, so every field that is present is checked.
        ProductRecordBoundary::require(record);

        m_store.transaction([&](StoreTransaction& transaction) {
            // If the store puts the new record first, the next read can extend the index through
            // takeInFrontInsert instead of rebuilding.
            const StoredRecord stored = transaction.insertFront(WebKeys::products, record);
            // The operation carries the photo by reference, never its bytes.
            enqueueProductOperation(transaction, id, QStringLiteral("create"), stored.body);
        });
        return id;
    } catch (const std::exception& error) {
        logFailure("Error creating product:", error);
        throw;
    }
}

void ProductsRepository::updateProduct(const QString& id, const QJsonObject& changes, const QJsonValue& image)
{
    try {
        // An unknown id is a silent no-op, as is an id that the index holds but the store no
        // longer finds.
        if (!currentIndex().byId.contains(id))
            return;
        const std::optional<StoredRecord> stored = m_store.transaction(
            [&](StoreTransaction& transaction) { return transaction.find(WebKeys::products, id); });
        if (!stored)
            return;
        const QJsonObject old = stored->body;

        const ProductDraftValidator rules(ProductDraftValidator::Wording::Catalogue);
        if (changes.contains(kPricingRules))
            readPricing(changes.value(kPricingRules));
        // The promotion is checked against the new selling price when one is given, and against
        // the stored price otherwise.
        const QJsonValue discount = rules.discount(
            changes.value(kDiscountPrice), given(changes, kSellingPrice).value_or(old.value(kSellingPrice)));
        if (changes.contains(kSku))
            requireUniqueSku(textFromInput(changes.value(kSku)), id);

        QJsonObject record = old;
        // A blank or missing name keeps the old name.
        const QString name = textFromInput(changes.value(kName));
        if (!name.isEmpty())
            record.insert(kName, name);
        for (const QString& key : { kBarcode, kSku, kCategoryId, kSupplierId }) {
            if (changes.contains(key))
                setOptionalText(record, key, changes.value(key));
        }
        // The same checks as at creation; a product whose cost was never known may keep it at 0.
        if (given(changes, kCostPrice)) {
            const double oldCost = numberFromInput(old.value(kCostPrice));
            // For example, a stored cost of 0, or a missing one, lets the new cost be checked as
            // if allow_missing_cost were true.
            const bool allowMissing
                = changes.value(kAllowMissingCost).toBool(false) || !std::isfinite(oldCost) || oldCost <= 0;
            record.insert(kCostPrice, rules.cost(changes.value(kCostPrice), allowMissing));
        }
        if (given(changes, kSellingPrice))
            record.insert(kSellingPrice, rules.sellingPrice(changes.value(kSellingPrice)));
        if (given(changes, kStockQuantity))
            record.insert(kStockQuantity, rules.quantity(changes.value(kStockQuantity)));
        if (given(changes, kMinStockAlert)) {
            const double alert = numberFromInput(changes.value(kMinStockAlert));
            // A non-numeric alert is ignored, and the old value stays.
            if (std::isfinite(alert))
                record.insert(kMinStockAlert, alert);
        }
        if (changes.contains(kDiscountPrice))
            record.insert(kDiscountPrice, discount);
        if (changes.contains(kPricingRules))
            record.insert(kPricingRules, pricingRulesValue(changes.value(kPricingRules)));
        if (changes.contains(kExpiryDate))
            record.insert(kExpiryDate, rules.expiryDate(changes.value(kExpiryDate)));
        if (changes.contains(kReminderDays))
            record.insert(kReminderDays, rules.reminderDays(changes.value(kReminderDays)));

        // An empty unit change keeps the old unit, or "piece" when the old record has none.
        const QString newUnit = textFromInput(changes.value(kUnit));
        const QString unit = newUnit.isEmpty() ? unitOf(old.value(kUnit)) : newUnit;
        record.insert(kUnit, unit);
        if (changes.contains(kSaleUnit) || changes.contains(kSaleUnitFactor)) {
            // A change to either sale-unit field re-checks the pair, filling the other field from
            // the old record.
            const auto pick
                = [&](const QString& key) { return changes.contains(key) ? changes.value(key) : old.value(key); };
            const SaleUnit saleUnit = rules.saleUnit(pick(kSaleUnit), pick(kSaleUnitFactor), unit);
            record.insert(kSaleUnit, saleUnit.name);
            record.insert(kSaleUnitFactor, saleUnit.factor);
        }
        // Precedence is the change, then the stored value, then 1, with absent and null skipped at
        // each step.
        record.insert(kStockTracked, given(changes, kStockTracked).value_or(given(old, kStockTracked).value_or(1)));
        if (const auto active = given(changes, kIsActive))
            record.insert(kIsActive, *active);

        // For example, a price going from 10 to 12, or a promotion being added or removed, moves
        // price_revision from 3 to 4. A missing revision counts as 1, so it becomes 2.
        const bool priceChanged
            = !sameNumber(numberFromInput(record.value(kSellingPrice)), numberFromInput(old.value(kSellingPrice)));
        const bool promotionChanged
            = promotionOf(record.value(kDiscountPrice)) != promotionOf(old.value(kDiscountPrice));
        if (priceChanged || promotionChanged) {
            const double revision = old.value(kPriceRevision).toDouble(1);
            record.insert(kPriceRevision, revision + 1);
        }

        // A null image removes the photo; a new one must be readable; an old one that no longer is
        // stays as it was rather than failing the edit.
        QString photo;
        // A string image wins. Otherwise a non-null image_path in changes is used, unless the
        // image argument is null. Either way, an unreadable file throws and the edit fails.
        if (image.isString() || (!image.isNull() && given(changes, kImagePath))) {
            photo = persistentWebImage(storedText(image.isString() ? image : changes.value(kImagePath)));
        } else if (!image.isNull()) {
            photo = storedText(old.value(kImagePath));
            if (!m_failedImages.contains(photo)) {
                try {
                    photo = persistentWebImage(photo);
                } catch (const std::exception& error) {
                    qCWarning(lcProducts) << "Error converting product image:" << error.what();
                    m_failedImages.insert(photo);
                }
            }
        }
        // A null image argument reaches here with an empty photo, so the photo is removed.
        if (photo.isEmpty())
            record.remove(kImagePath);
        else
            record.insert(kImagePath, photo);

        record.insert(kUpdatedAt, Clock::nowMs());
        // The boundary check runs last and against the old record, so stored values this edit
        // leaves alone are not checked again.
        ProductRecordBoundary::require(record, old);

        m_store.transaction([&](StoreTransaction& transaction) {
            transaction.update(WebKeys::products, *stored, record);
            QJsonObject payload = record;
            // The stored record keeps the data URI, and the operation gets a PhotoStore reference
            // in its place.
            if (photo.startsWith(QLatin1String("data:")))
                payload.insert(kImagePath, PhotoStore::referenceFor(photo));
            enqueueProductOperation(transaction, id, QStringLiteral("update"), payload);
        });

        // The backfill runs after the transaction, only for a cost moving from 0, negative or
        // unknown to a positive value. For example, a cost going from 0 to 4.5 calls the hook with
        // 4.5.
        double oldCost = numberFromInput(old.value(kCostPrice));
        if (!std::isfinite(oldCost))
            oldCost = 0; // a missing cost is an unknown one
        const double newCost = numberFromInput(record.value(kCostPrice));
        if (oldCost <= 0 && newCost > 0 && m_costBackfill)
            m_costBackfill(id, newCost);
    } catch (const std::exception& error) {
        logFailure("Error updating product:", error);
        throw;
    }
}

void ProductsRepository::deleteProduct(const QString& id)
{
    try {
        m_store.transaction([&](StoreTransaction& transaction) {
            // Every stored record carrying this id is removed, duplicates included. When none is
            // found, no operation is enqueued.
            const QList<StoredRecord> removed = transaction.where(WebKeys::products, kId, id);
            if (removed.isEmpty())
                return;
            for (const StoredRecord& record : removed)
                transaction.remove(WebKeys::products, record);
            // The delete operation carries the id, is_active set to false and, when present, the
            // name of the first removed record.
            QJsonObject payload { { kId, id }, { kIsActive, false } };
            if (removed.first().body.contains(kName))
                payload.insert(kName, removed.first().body.value(kName));
            enqueueProductOperation(transaction, id, QStringLiteral("delete"), payload);
        });
    } catch (const std::exception& error) {
        logFailure("Error deleting product:", error);
        throw;
    }
}

QJsonArray ProductsRepository::getAllProducts()
{
    try {
        const Index& index = currentIndex();
        // The newest-first order is computed once per index and reused until a rebuild or a front
        // insert drops it.
        if (!index.newestFirst) {
            QList<qsizetype> order;
            order.reserve(index.entries.size());
            for (qsizetype i = 0; i < index.entries.size(); ++i) {
                if (index.entries.at(i).active)
                    order.append(i);
            }
            // The sort is stable, so products with equal created_at keep their store order.
            std::stable_sort(order.begin(), order.end(), [&index](qsizetype a, qsizetype b) {
                return index.entries.at(a).createdAt > index.entries.at(b).createdAt;
            });
            // Written through m_index because the index is held here as const.
            m_index->newestFirst = std::move(order);
        }
        QJsonArray result;
        for (const qsizetype i : *index.newestFirst)
            result.append(index.records.at(i));
        return result;
    } catch (const std::exception& error) {
        logFailure("Error fetching products:", error);
        return {};
    }
}

QJsonValue ProductsRepository::getProductById(const QString& id)
{
    try {
        const Index& index = currentIndex();
        // Finds the indexed holder of the id, active or not.
        const auto found = index.byId.constFind(id);
        return found == index.byId.constEnd() ? QJsonValue(QJsonValue::Null)
                                              : index.records.at(index.position(found.value()));
    } catch (const std::exception& error) {
        logFailure("Error fetching product:", error);
        return QJsonValue::Null;
    }
}

QJsonValue ProductsRepository::getProductByBarcode(const QString& code)
{
    try {
        const Index& index = currentIndex();
        // Uses an exact, untrimmed match over active products only. When several share the
        // barcode, the head of the list wins, which puts front-inserted products first.
        const auto found = index.activeByBarcode.constFind(code);
        return found == index.activeByBarcode.constEnd() ? QJsonValue(QJsonValue::Null)
                                                         : index.records.at(index.position(found.value().constFirst()));
    } catch (const std::exception& error) {
        logFailure("Error fetching product by barcode:", error);
        return QJsonValue::Null;
    }
}

QJsonArray ProductsRepository::getProductsByBarcode(const QString& code)
{
    try {
        const Index& index = currentIndex();
        QJsonArray result;
        for (const qsizetype i : index.activeByBarcode.value(code))
            result.append(index.records.at(index.position(i)));
        return result;
    } catch (const std::exception& error) {
        logFailure("Error fetching products by barcode:", error);
        return {};
    }
}

QJsonValue ProductsRepository::getProductBySKU(const QString& sku)
{
    try {
        const Index& index = currentIndex();
        const auto found = index.firstActiveBySku.constFind(sku);
        return found == index.firstActiveBySku.constEnd() ? QJsonValue(QJsonValue::Null)
                                                          : index.records.at(index.position(found.value()));
    } catch (const std::exception& error) {
        logFailure("Error fetching product by SKU:", error);
        return QJsonValue::Null;
    }
}

bool ProductsRepository::hasBarcodeConflict(const QString& barcode, const QString& excludedId)
{
    // Uses a trimmed match over every entry, inactive ones included, so a deactivated product's
    // barcode still conflicts.
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return false;
    try {
        for (const Entry& entry : currentIndex().entries) {
            if (entry.id != excludedId && entry.trimmedBarcode == code)
                return true;
        }
        return false;
    } catch (const std::exception& error) {
        logFailure("Error checking barcode conflict:", error);
        return false;
    }
}

QJsonArray ProductsRepository::searchProducts(const QString& text)
{
    try {
        const Index& index = currentIndex();
        // An empty needle matches every active product, since every name contains the empty text.
        const QString needle = text.trimmed().toLower();
        QJsonArray result;
        for (qsizetype i = 0; i < index.entries.size(); ++i) {
            const Entry& entry = index.entries.at(i);
            if (!entry.active)
                continue;
            // Name and SKU match case-insensitively on the trimmed text. The barcode matches
            // case-sensitively on the text as typed.
            if (entry.lowerName.contains(needle) || (!entry.barcode.isEmpty() && entry.barcode.contains(text))
                || (!entry.lowerSku.isEmpty() && entry.lowerSku.contains(needle)))
                result.append(index.records.at(i));
        }
        return result;
    } catch (const std::exception& error) {
        logFailure("Error searching products:", error);
        return {};
    }
}

void ProductsRepository::clearWebProducts()
{
    // The index is dropped first, so the next read rebuilds from the cleared store.
    m_index.reset();
    m_store.webClear(WebKeys::products);
}

QJsonValue ProductsRepository::getPhotoDataUri(const QString& reference)
{
    // Anything that is not a PhotoStore reference, such as a data URI, gives null without touching
    // the store.
    if (!PhotoStore::isReference(reference))
        return QJsonValue::Null;
    try {
        const std::optional<QString> uri = m_store.photoDataUri(reference);
        return uri ? QJsonValue(*uri) : QJsonValue(QJsonValue::Null);
    } catch (const std::exception& error) {
        logFailure("Error fetching product photo:", error);
        return QJsonValue::Null;
    }
}
