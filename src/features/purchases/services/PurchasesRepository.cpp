/*
 * Keeps suppliers and purchase invoices in the local store. Suppliers live in one array that is
 * loaded, changed and saved whole under their web key. A purchase goes through one store
 * transaction that writes the invoice, raises each bought product's stock and sets its cost,
 * appends a purchase item and prepends an inventory movement. PurchaseInput checks the input
 * before anything is written, so a refused invoice leaves the store untouched. The two read
 * methods log a failure and return an empty array, while the create and delete methods let errors
 * reach the caller.
 */
#include "features/purchases/services/PurchasesRepository.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/ErrorMessage.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "app/Uuid.h"
#include "features/purchases/services/PurchaseInput.h"
#include "services/BoundaryLimits.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QList>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <limits>

Q_LOGGING_CATEGORY(lcPurchases, "tillvane.purchases")

namespace {

const QString kId = QStringLiteral("id");
const QString kCreatedAt = QStringLiteral("created_at");
const QString kStock = QStringLiteral("stock_quantity");

// Call this only from inside a catch block: it describes whatever exception is currently being
// handled.
void logPurchasesFailure(const char* context)
{
    qCWarning(lcPurchases).noquote() << context << describeFailure(std::current_exception());
}

// A text field that may be given as null or left out; any other non-text is refused.
QString trimmedText(const QJsonValue& value, qsizetype maxLength)
{
    TextBoundary::requireValue(value, maxLength, TextBoundary::LineBreaks::Refused, true);
    // A null or absent value gives an empty string here, so the caller sees it as blank and can
    // leave the field out.
    return value.toString().trimmed();
}

// An empty supplier or empty notes leaves its key out of the record, so a walk-in purchase has no
// supplier_id at all. The total goes back from hundredths to a money amount.
QJsonObject purchaseRecord(const QString& id, const PurchaseInput& input, qint64 now)
{
    QJsonObject purchase;
    purchase.insert(kId, id);
    if (!input.supplierId.isEmpty())
        purchase.insert(QStringLiteral("supplier_id"), input.supplierId);
    purchase.insert(QStringLiteral("total_cost"), fromMinor(input.totalMinor));
    if (!input.notes.isEmpty())
        purchase.insert(QStringLiteral("notes"), input.notes);
    purchase.insert(kCreatedAt, now);
    return purchase;
}

// previous is the stock before this line, or 0 when the product is not stored, and new_stock adds
// the line to it. For example, 4 in stock and a line of 2.5 logs 4 → 6.5.
QJsonObject stockMovement(
    const PurchaseLine& line, double previous, const QString& purchaseId, const QString& note, qint64 now)
{
    return { { kId, generateUUID() }, { QStringLiteral("product_id"), line.productId },
        { QStringLiteral("change_type"), InventoryChangeTypes::Purchase },
        { QStringLiteral("quantity_change"), line.quantity }, { QStringLiteral("previous_stock"), previous },
        { QStringLiteral("new_stock"), previous + line.quantity }, { QStringLiteral("reference_id"), purchaseId },
        { QStringLiteral("note"), note }, { kCreatedAt, now } };
}

} // namespace

PurchasesRepository::PurchasesRepository(LocalStore& store)
    : m_store(store)
{
}

QJsonArray PurchasesRepository::getAllSuppliers()
{
    try {
        const QJsonArray suppliers = m_store.webLoad(WebKeys::suppliers);
        QList<QJsonValue> sorted(suppliers.begin(), suppliers.end());
        // stable_sort keeps suppliers with equal timestamps in their stored order. A missing
        // created_at counts as 0, so undated suppliers sort last.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue& a, const QJsonValue& b) {
            return a.toObject().value(kCreatedAt).toDouble(0) > b.toObject().value(kCreatedAt).toDouble(0);
        });
        QJsonArray out;
        for (const QJsonValue& value : sorted)
            out.append(value);
        return out;
    } catch (...) {
        logPurchasesFailure("Error fetching suppliers:");
        return {};
    }
}

// Throws before anything is written if the trimmed name is blank or either text fails its boundary
// check. The phone is stored only when one is given.
QString PurchasesRepository::createSupplier(const QJsonObject& input)
{
    const QString name = trimmedText(input.value(QStringLiteral("name")), BoundaryLimits::maxNameLength);
    if (name.isEmpty())
        throw AppError(QStringLiteral("message390"));
    const QString phone = trimmedText(input.value(QStringLiteral("phone")), BoundaryLimits::maxCodeLength);

    QJsonObject supplier;
    supplier.insert(kId, generateUUID());
    supplier.insert(QStringLiteral("name"), name);
    if (!phone.isEmpty())
        supplier.insert(QStringLiteral("phone"), phone);
    supplier.insert(QStringLiteral("balance_due"), 0);
    supplier.insert(kCreatedAt, Clock::nowMs());

    QJsonArray suppliers = m_store.webLoad(WebKeys::suppliers);
    // Prepending keeps the newest supplier first, the same order getAllSuppliers sorts into.
    suppliers.prepend(supplier);
    m_store.webSave(WebKeys::suppliers, suppliers);
    return supplier.value(kId).toString();
}

void PurchasesRepository::deleteSupplier(const QString& id)
{
    const QJsonArray suppliers = m_store.webLoad(WebKeys::suppliers);
    QJsonArray kept;
    for (const QJsonValue& value : suppliers) {
        if (value.toObject().value(kId).toString() != id)
            kept.append(value);
    }
    // An unknown id removes nothing and skips the save. Every entry with a matching id is dropped,
    // not just the first.
    if (kept.size() != suppliers.size())
        m_store.webSave(WebKeys::suppliers, kept);
}

QJsonArray PurchasesRepository::getAllPurchases()
{
    try {
        const QList<StoredRecord> stored = m_store.transaction([](StoreTransaction& transaction) {
            // The infinite bounds on both sides leave no stored purchase out of the range.
            return transaction.range(WebKeys::purchases, -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::infinity(), -1, true);
        });
        QJsonArray purchases;
        for (const StoredRecord& record : stored)
            purchases.append(record.body);
        return purchases;
    } catch (...) {
        logPurchasesFailure("Error fetching purchases:");
        return {};
    }
}

QString PurchasesRepository::createPurchase(const QJsonObject& input)
{
    // Throws on the first fault before an id, a timestamp or any store access is made.
    const PurchaseInput purchase = PurchaseInput::read(input);
    const QString id = generateUUID();
    const qint64 now = Clock::nowMs();
    const QString note = t(QStringLiteral("message394"));

    // One transaction: the invoice, the products, its lines and their movements are stored
    // together or not at all, so an interrupted purchase never leaves stock without its invoice.
    m_store.transaction([&](StoreTransaction& transaction) {
        transaction.insertFront(WebKeys::purchases, purchaseRecord(id, purchase, now));
        for (const PurchaseLine& line : purchase.lines) {
            // A product that is not in the store still gets its purchase item and a movement, with
            // 0 as its previous stock.
            double previous = 0;
            // Each line reads the product afresh, so two lines of one product both raise its stock.
            if (const std::optional<StoredRecord> stored = transaction.find(WebKeys::products, line.productId)) {
                QJsonObject product = stored->body;
                previous = product.value(kStock).toDouble(0);
                // A throw here, inside the transaction, abandons the whole purchase and not only
                // this line.
                NumberBoundary::requireQuantity(previous + line.quantity);
                // Tracked or not, the stock rises; the cost is the last price paid, not an average.
                product.insert(kStock, previous + line.quantity);
                product.insert(QStringLiteral("cost_price"), line.unitCostPrice);
                product.insert(QStringLiteral("updated_at"), now);
                transaction.update(WebKeys::products, *stored, product);
            }
            transaction.insertBack(WebKeys::purchaseItems,
                { { kId, generateUUID() }, { QStringLiteral("purchase_id"), id },
                    { QStringLiteral("product_id"), line.productId }, { QStringLiteral("quantity"), line.quantity },
                    { QStringLiteral("unit_cost_price"), line.unitCostPrice } });
            // Because previous is read afresh for each line, two lines of one product chain their
            // movements: with 5 in stock, lines of 2 and 3 log 5 → 7, then 7 → 10.
            transaction.insertFront(WebKeys::inventoryLogs, stockMovement(line, previous, id, note, now));
        }
    });
    return id;
}
