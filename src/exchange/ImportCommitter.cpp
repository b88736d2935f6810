/*
 * Writes validated import rows through the repositories and records how the run ended. commit
 * checks the dataset, then calls write for each row in order. write cuts products, customers and
 * expenses records down to the dataset's declared fields, while prices and stock records go whole
 * to updatePrices and adjustStock. Those two look the product up again and throw CodeError when it
 * is gone or the stock would drop below zero. Any exception ends commit with status "failed".
 */
#include "exchange/ImportCommitter.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/CodeError.h"
#include "exchange/ImportFields.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/inventory/services/InventoryRepository.h"
#include "features/products/services/ProductsRepository.h"

#include <QJsonArray>

namespace {

const QString kCommitProductId = QStringLiteral("product_id");

// Reduces any exception to one string: an AppError's key, a CodeError's code, a standard
// exception's text, or "io.commitFail" for anything else.
QString commitFailureOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error.key();
    } catch (const CodeError& error) {
        return error.code();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("io.commitFail");
    }
}

// A missing is_active, or any value other than false, counts as active. A looked-up value that is
// not an object counts as inactive.
bool isActiveProductValue(const QJsonValue& product)
{
    return product.isObject() && product.toObject().value(QStringLiteral("is_active")) != QJsonValue(false);
}

} // namespace

ImportCommitter::ImportCommitter(ProductsRepository& products, CustomersRepository& customers,
    ExpensesRepository& expenses, InventoryRepository& inventory)
    : m_products(products)
    , m_customers(customers)
    , m_expenses(expenses)
    , m_inventory(inventory)
{
}

ImportCommitResult ImportCommitter::commit(const ImportValidation& validation, const ImportProgress& progress)
{
    // Throws for a blocked or unknown dataset before any row is written, so commit returns no
    // result for one.
    ImportFields::assertImportable(validation.dataset);
    ImportCommitResult result;
    const qsizetype total = validation.valid.size();
    for (const ImportValidation::ValidRow& row : validation.valid) {
        try {
            write(validation.dataset, row.record);
        } catch (...) {
            result.status = QStringLiteral("failed");
            result.failure = commitFailureOf(std::current_exception());
            result.failedRow = row.row;
            return result;
        }
        ++result.count;
        // The callback is asked after each written row. A false answer stops the run only while
        // rows remain: with 3 rows, false at count 2 gives "stopped" with count 2, but false at
        // count 3 still gives "done".
        if (progress && !progress(result.count, total) && result.count < total) {
            result.status = QStringLiteral("stopped");
            return result;
        }
    }
    result.status = QStringLiteral("done");
    return result;
}

namespace {

// Only the dataset's own fields reach the service: a result handed back from outside may hold more.
QJsonObject importedFieldsOf(const QString& dataset, const QJsonObject& record)
{
    QJsonObject fields;
    for (const ImportFields::Field& field : ImportFields::fields(dataset)) {
        if (record.contains(field.key))
            fields.insert(field.key, record.value(field.key));
    }
    return fields;
}

} // namespace

void ImportCommitter::write(const QString& dataset, const QJsonObject& input)
{
    // Prices and stock records are passed whole because they carry product_id, which is not among
    // those datasets' fields and would be dropped by importedFieldsOf.
    const QJsonObject record = dataset == QLatin1String("prices") || dataset == QLatin1String("stock")
        ? input
        : importedFieldsOf(dataset, input);
    // Every dataset not named here goes to adjustStock; after assertImportable in commit, only
    // "stock" is left for it.
    if (dataset == QLatin1String("products"))
        m_products.createProduct(record);
    else if (dataset == QLatin1String("prices"))
        updatePrices(record);
    else if (dataset == QLatin1String("customers"))
        m_customers.createCustomer(record);
    else if (dataset == QLatin1String("expenses"))
        m_expenses.createExpense(record);
    else
        adjustStock(record);
}

void ImportCommitter::updatePrices(const QJsonObject& record)
{
    const QString id = record.value(kCommitProductId).toString();
    // Updating an unknown product does nothing, which would count as a row written.
    if (!isActiveProductValue(m_products.getProductById(id)))
        throw CodeError(QStringLiteral("prices:product-missing"));
    // Only the prices, whatever else the record holds.
    QJsonObject changes;
    for (const QString& field :
        { QStringLiteral("cost_price"), QStringLiteral("selling_price"), QStringLiteral("discount_price") }) {
        if (record.contains(field))
            changes.insert(field, record.value(field));
    }
    m_products.updateProduct(id, changes);
}

void ImportCommitter::adjustStock(const QJsonObject& record)
{
    const QString id = record.value(kCommitProductId).toString();
    const QJsonValue product = m_products.getProductById(id);
    if (!isActiveProductValue(product))
        throw CodeError(QStringLiteral("stock:product-missing"));
    const double adjustment = record.value(QStringLiteral("adjustment")).toDouble();
    // A missing stock_quantity counts as 0, so with none recorded an adjustment of -1 is refused,
    // while 5 + -5 = 0 is allowed.
    if (product.toObject().value(QStringLiteral("stock_quantity")).toDouble(0) + adjustment < 0)
        throw CodeError(QStringLiteral("stock:negative"));
    // The stock change is written only as an inventory log entry of the adjustment type; the
    // product record itself is not updated here.
    QJsonObject movement { { kCommitProductId, id },
        { QStringLiteral("change_type"), InventoryChangeTypes::Adjustment },
        { QStringLiteral("quantity_change"), adjustment } };
    const QJsonValue note = record.value(QStringLiteral("note"));
    // A note is kept only when it is a string; a number or null in the record is dropped.
    if (note.isString())
        movement.insert(QStringLiteral("note"), note);
    m_inventory.createLog(movement);
}
