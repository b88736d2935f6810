/*
 * Records, deletes and purges sales in the local store, and adjusts product stock, inventory logs,
 * sale lines and customer spending and debt alongside them. createSale resolves the sale id from
 * an optional operation id. It then prices the input through PricedSaleInput, or takes the path
 * for credit without products. writeSale runs every check and write in one store transaction and
 * queues a sale create operation in that same transaction. deleteSale reverses stock, less
 * returns, and customer totals. purgeSalesHistory hands the work to SalesHistoryPurge. The readers
 * catch exceptions, log them and return null or empty results. The cost methods rewrite line
 * profits and the sale totals built from them.
 */
#include "features/sales/services/SalesRepository.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "app/Uuid.h"
#include "features/cash/services/CashLedger.h"
#include "features/customers/services/DebtInvoice.h"
#include "features/products/services/StockRules.h"
#include "features/sales/services/PricedSaleInput.h"
#include "features/sales/services/SalesHistoryPurge.h"
#include "services/BoundaryLimits.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/RecordFields.h"
#include "store/WebKeys.h"
#include "sync/OperationsRepository.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcSales, "tillvane.sales")

namespace {

const QString kId = QStringLiteral("id");
const QString kSaleId = QStringLiteral("sale_id");
const QString kProductId = QStringLiteral("product_id");
const QString kQuantity = QStringLiteral("quantity");
const QString kCreatedAt = QStringLiteral("created_at");
const QString kNetAmount = QStringLiteral("net_amount");
const QString kPaymentMethod = QStringLiteral("payment_method");
const QString kCustomerId = QStringLiteral("customer_id");
const QString kStock = QStringLiteral("stock_quantity");

// Stock and quantities are decimal weights at most: keep float noise out of the records.
double roundQuantity(double value)
{
    // Rounds to six decimals, e.g. 0.1 + 0.2 becomes 0.3.
    return jsRound(value * 1e6) / 1e6;
}

QString textOrEmpty(const QJsonValue& value)
{
    // Non-strings, numbers included, read as empty, which the callers treat as no value.
    return value.isString() ? value.toString() : QString();
}

QString trimmedNotes(const QJsonValue& value)
{
    // The note is trimmed before the length check, so surrounding spaces do not count towards the
    // limit; a note that is too long throws.
    const QString notes = textOrEmpty(value).trimmed();
    TextBoundary::require(notes, BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept);
    return notes;
}

// The customer reference as stored on the sale.
QString customerIdOf(const QJsonObject& input)
{
    const QString id = textOrEmpty(input.value(QStringLiteral("customer_id")));
    // A customer id longer than the code limit throws.
    TextBoundary::require(id, BoundaryLimits::maxCodeLength);
    return id;
}

bool isValidOperationId(const QString& id)
{
    // Accepts exactly 36 characters made of hex digits and hyphens in any order, which covers the
    // usual UUID text form.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F-]{36}$"));
    return pattern.match(id).hasMatch();
}

QJsonObject stockMovement(const QString& productId, const QString& type, double previous, double next,
    const QString& referenceId, const QString& noteKey, qint64 now)
{
    // The change is stored rounded, like the stock itself; the note key is translated when the
    // movement is built.
    return { { kId, generateUUID() }, { kProductId, productId }, { QStringLiteral("change_type"), type },
        { QStringLiteral("quantity_change"), roundQuantity(next - previous) },
        { QStringLiteral("previous_stock"), previous }, { QStringLiteral("new_stock"), next },
        { QStringLiteral("reference_id"), referenceId }, { QStringLiteral("note"), t(noteKey) }, { kCreatedAt, now } };
}

} // namespace

SalesRepository::SalesRepository(LocalStore& store, OperationsRepository& operations, CashLedger& ledger)
    : m_store(store)
    , m_operations(operations)
    , m_ledger(ledger)
{
}

QString SalesRepository::createSale(const QJsonObject& input)
{
    // 1. Idempotency: a retry under the same operation id answers the sale already recorded; the
    // check runs inside the sale's own transaction.
    QString saleId;
    const QJsonValue operationId = input.value(QStringLiteral("operation_id"));
    // A missing operation id and null both mean there is none; any other value must be a valid
    // one.
    const bool retryable = !operationId.isUndefined() && !operationId.isNull();
    if (retryable) {
        if (!operationId.isString() || !isValidOperationId(operationId.toString()))
            throw CodeError(QStringLiteral("invalid_operation_id"));
        // The operation id becomes the sale id, so a retry finds the sale it already recorded.
        saleId = operationId.toString();
    } else {
        saleId = generateUUID();
    }

    // 2. Credit without products.
    const QJsonValue debtAmount = input.value(QStringLiteral("debt_amount"));
    // Any debt_amount other than null takes the credit path, which rejects it unless the rest of
    // the input fits.
    if (!debtAmount.isUndefined() && !debtAmount.isNull())
        return recordCreditWithoutProducts(input, saleId, retryable);

    // 3-7. Lines and amounts.
    const PricedSaleInput priced = PricedSaleInput::of(input);
    const QString& method = priced.paymentMethod;
    const SaleAmountsResult& amounts = priced.amounts;

    QJsonObject sale;
    sale.insert(kId, saleId);
    const QString customerId = customerIdOf(input);
    // The key is left out, rather than stored empty, when there is no customer.
    if (!customerId.isEmpty())
        sale.insert(kCustomerId, customerId);
    sale.insert(QStringLiteral("total_amount"), amounts.totalAmount);
    sale.insert(QStringLiteral("discount_amount"), amounts.discountAmount);
    sale.insert(kNetAmount, amounts.netAmount);
    sale.insert(QStringLiteral("total_cost"), amounts.totalCost);
    sale.insert(QStringLiteral("gross_profit"), amounts.grossProfit);
    sale.insert(QStringLiteral("tax_amount"), amounts.taxAmount);
    sale.insert(QStringLiteral("tax_percent"), amounts.taxPercent);
    sale.insert(kPaymentMethod, method);
    // Notes are trimmed and checked, and stored only when something is left.
    const QString notes = trimmedNotes(input.value(QStringLiteral("notes")));
    if (!notes.isEmpty())
        sale.insert(QStringLiteral("notes"), notes);
    sale.insert(kCreatedAt, Clock::nowMs());
    // priced.lineDiscounts lines up by index with priced.lines, and writeSale reads the two that
    // way.
    return writeSale(sale, priced.lines, priced.lineDiscounts, retryable);
}

QString SalesRepository::recordCreditWithoutProducts(const QJsonObject& input, const QString& saleId, bool retryable)
{
    const QJsonValue amountValue = input.value(QStringLiteral("debt_amount"));
    // A non-number becomes NaN, which fails the amount >= 0.01 test and so fails the whole check.
    const double amount = amountValue.isDouble() ? amountValue.toDouble() : qQNaN();
    const QString customerId = customerIdOf(input);
    // All of these are required: the debt method, a customer, no lines (a missing or non-array
    // items reads as empty) and an amount of at least 0.01.
    const bool valid = textOrEmpty(input.value(kPaymentMethod)) == PaymentMethods::Debt && !customerId.isEmpty()
        && input.value(QStringLiteral("items")).toArray().isEmpty() && NumberBoundary::isAmount(amount)
        && amount >= 0.01;
    if (!valid)
        throw AppError(QStringLiteral("debt.invalidAmount"));
    // Total and net are both the rounded amount; cost, profit and tax stay 0 because there are no
    // lines.
    const double due = roundMoney(amount);
    QJsonObject sale;
    sale.insert(kId, saleId);
    sale.insert(kCustomerId, customerId);
    sale.insert(QStringLiteral("total_amount"), due);
    sale.insert(QStringLiteral("discount_amount"), 0);
    sale.insert(kNetAmount, due);
    sale.insert(QStringLiteral("total_cost"), 0);
    sale.insert(QStringLiteral("gross_profit"), 0);
    sale.insert(QStringLiteral("tax_amount"), 0);
    sale.insert(QStringLiteral("tax_percent"), 0);
    sale.insert(kPaymentMethod, PaymentMethods::Debt);
    // The translated prefix always comes first; trimming removes the trailing space when the
    // caller gave no notes.
    const QString notes
        = QString(t(QStringLiteral("debt.amountOnlyNote")) + u' ' + trimmedNotes(input.value(QStringLiteral("notes"))))
              .trimmed();
    sale.insert(QStringLiteral("notes"), notes);
    sale.insert(kCreatedAt, Clock::nowMs());
    // With no lines, writeSale changes no stock and only raises the customer's spending and debt.
    return writeSale(sale, {}, {}, retryable);
}

QString SalesRepository::writeSale(
    QJsonObject sale, const QList<QJsonObject>& lines, const QList<double>& lineDiscounts, bool retryable)
{
    const QString saleId = sale.value(kId).toString();
    const QString method = sale.value(kPaymentMethod).toString();
    const QString customerId = sale.value(kCustomerId).toString();
    // created_at also becomes the products' updated_at and the time of each movement, so every
    // record of the sale shares one time.
    const qint64 now = sale.value(kCreatedAt).toInteger();
    const double due = sale.value(kNetAmount).toDouble();

    // One transaction: every check runs before the first write, and a failure stores nothing.
    return m_store.transaction([&](StoreTransaction& transaction) {
        // A generated id is new by construction; only a caller's id can already be recorded.
        if (retryable) {
            if (const std::optional<StoredRecord> existing = transaction.find(WebKeys::sales, saleId)) {
                const QJsonObject& stored = existing->body;
                // Only notes, payment method and customer are compared; a retry with different
                // amounts but these three equal still gets the recorded sale back.
                const bool same = textOrEmpty(stored.value(QStringLiteral("notes")))
                        == textOrEmpty(sale.value(QStringLiteral("notes")))
                    && textOrEmpty(stored.value(kPaymentMethod)) == method
                    && textOrEmpty(stored.value(kCustomerId)) == customerId;
                if (!same)
                    throw CodeError(QStringLiteral("operation_conflict"));
                // A matching retry writes nothing, so no second operation is queued.
                return saleId;
            }
        }
        const std::optional<StoredRecord> customer
            = customerId.isEmpty() ? std::nullopt : transaction.find(WebKeys::customers, customerId);
        // A sale that is not on debt and names an unknown customer is still recorded; it keeps the
        // id but raises no totals.
        if (method == PaymentMethods::Debt && !customer)
            throw AppError(QStringLiteral("message233"));

        // Each product once, however many lines carry it; checked against the stock the lines
        // before it leave.
        QHash<QString, StoredRecord> products;
        QHash<QString, double> stockLeft;
        for (const QJsonObject& line : lines) {
            const QString productId = line.value(kProductId).toString();
            if (!products.contains(productId)) {
                std::optional<StoredRecord> product = transaction.find(WebKeys::products, productId);
                if (!product)
                    throw AppError(QStringLiteral("message299"));
                products.insert(productId, *product);
            }
            const QJsonObject& product = products[productId].body;
            if (!tracksStock(product))
                continue;
            // The first line of a product starts from its stored stock, and later lines start from
            // what the earlier lines left. Example: with stock 5 and two lines of 3, the first
            // leaves 2 and the second fails unless it allows oversell.
            const double available = stockLeft.value(productId, product.value(kStock).toDouble());
            const double quantity = line.value(kQuantity).toDouble();
            // The cashier's explicit "sell anyway" lets the stock go below zero.
            if (available + 1e-9 < quantity && !line.value(QStringLiteral("allow_oversell")).toBool(false))
                throw AppError(QStringLiteral("message301"),
                    { { QStringLiteral("value0"), product.value(QStringLiteral("name")).toString() },
                        { QStringLiteral("value1"), available } });
            stockLeft.insert(productId, roundQuantity(available - quantity));
        }

        // Every check has passed by this point; only writes follow.
        transaction.insertFront(WebKeys::sales, sale);
        QHash<QString, QJsonObject> changedProducts;
        QJsonArray payloadItems;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject& line = lines.at(i);
            const QString productId = line.value(kProductId).toString();
            // A product on several lines is taken from changedProducts, so each line subtracts
            // from the stock the line before it left.
            QJsonObject product = changedProducts.value(productId, products.value(productId).body);
            const bool tracked = tracksStock(product);
            const double quantity = line.value(kQuantity).toDouble();
            const double previous = product.value(kStock).toDouble();
            // Untracked products keep their stock, but they still get updated_at and a movement
            // with a zero change.
            const double next = tracked ? roundQuantity(previous - quantity) : previous;
            if (tracked)
                product.insert(kStock, next);
            product.insert(QStringLiteral("updated_at"), now);
            changedProducts.insert(productId, product);

            const double price = line.value(QStringLiteral("selling_price")).toDouble();
            const double cost = line.value(QStringLiteral("cost_price")).toDouble();
            // Gives the line's share of the pre-tax amount, because lineDiscounts holds the gross
            // minus that share, and so takes in the line's part of the cart discount and waiver.
            const double lineNet = roundMoney(quantity * price - lineDiscounts.at(i));
            // Lines with no cost price record no profit, matching the gross profit from
            // saleAmounts.
            const double profit = cost > 0 ? roundMoney(lineNet - cost * quantity) : 0.0;
            const QJsonValue original = line.value(QStringLiteral("original_unit_price"));
            const QJsonValue revision = line.value(QStringLiteral("product_price_revision"));
            const QJsonValue offerDiscount = line.value(QStringLiteral("offer_discount"));
            QJsonObject item;
            item.insert(kId, generateUUID());
            item.insert(kSaleId, saleId);
            item.insert(kProductId, line.value(kProductId));
            item.insert(kQuantity, quantity);
            item.insert(QStringLiteral("selling_price"), price);
            item.insert(QStringLiteral("unit_price"), price);
            item.insert(
                QStringLiteral("original_unit_price"), original.isDouble() ? original : QJsonValue(QJsonValue::Null));
            item.insert(QStringLiteral("product_price_revision"),
                revision.isDouble() ? revision : QJsonValue(QJsonValue::Null));
            item.insert(QStringLiteral("cost_price_at_sale"), cost);
            item.insert(QStringLiteral("offer_discount"), offerDiscount.isDouble() ? offerDiscount.toDouble() : 0.0);
            item.insert(QStringLiteral("line_net_amount"), lineNet);
            // deleteSale and SalesHistoryPurge read this flag to decide whether stock goes back.
            item.insert(QStringLiteral("stock_tracked_at_sale"), tracked ? 1 : 0);
            item.insert(QStringLiteral("total_item_profit"), profit);
            transaction.insertBack(WebKeys::saleItems, item);
            transaction.insertFront(WebKeys::inventoryLogs,
                stockMovement(
                    productId, InventoryChangeTypes::Sale, previous, next, saleId, QStringLiteral("message135"), now));

            QJsonObject payloadItem;
            for (const char* field : { "product_id", "quantity", "stock_tracked_at_sale", "selling_price", "unit_price",
                     "original_unit_price", "product_price_revision", "offer_discount", "line_net_amount",
                     "total_item_profit" })
                payloadItem.insert(QLatin1String(field), item.value(QLatin1String(field)));
            // The payload carries the cost as cost_price rather than as cost_price_at_sale.
            payloadItem.insert(QStringLiteral("cost_price"), cost);
            payloadItems.append(payloadItem);
        }
        for (auto it = changedProducts.constBegin(); it != changedProducts.constEnd(); ++it)
            transaction.update(WebKeys::products, products.value(it.key()), it.value());

        if (customer) {
            QJsonObject record = customer->body;
            record.insert(QStringLiteral("total_spent"),
                roundMoney(record.value(QStringLiteral("total_spent")).toDouble() + due));
            if (method == PaymentMethods::Debt)
                record.insert(QStringLiteral("debt_balance"),
                    roundMoney(record.value(QStringLiteral("debt_balance")).toDouble() + due));
            transaction.update(WebKeys::customers, *customer, record);
        }

        QJsonObject payloadSale;
        for (const char* field : { "id", "customer_id", "total_amount", "discount_amount", "net_amount", "total_cost",
                 "gross_profit", "tax_amount", "tax_percent", "payment_method", "notes", "created_at" }) {
            const QJsonValue value = sale.value(QLatin1String(field));
            // Missing optional fields such as customer_id and notes are sent as null, so every
            // payload has every key.
            payloadSale.insert(QLatin1String(field), value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
        }
        // Queued in the same transaction, so the operation exists only if the sale is stored.
        m_operations.enqueue(transaction,
            { QStringLiteral("sale"), saleId, QStringLiteral("create"),
                QJsonObject { { QStringLiteral("sale"), payloadSale }, { QStringLiteral("items"), payloadItems } } });
        return saleId;
    });
}

void SalesRepository::deleteSale(const QString& id)
{
    // One transaction for the stock, the log, the lines, the sale and the customer: a sale is
    // never half deleted.
    m_store.transaction([&](StoreTransaction& transaction) { deleteSale(transaction, id); });
}

bool SalesRepository::deleteSale(StoreTransaction& transaction, const QString& id)
{
    const std::optional<StoredRecord> found = transaction.find(WebKeys::sales, id);
    if (!found)
        return false;
    const QJsonObject& sale = found->body;
    const qint64 now = Clock::nowMs();

    QHash<QString, double> returned;
    // Returns are summed per product, so the quantity given back below leaves out what was already
    // returned.
    for (const StoredRecord& record : transaction.where(WebKeys::returns, kSaleId, id))
        returned[record.body.value(kProductId).toString()] += record.body.value(kQuantity).toDouble();

    for (const StoredRecord& lineRecord : transaction.where(WebKeys::saleItems, kSaleId, id)) {
        const QJsonObject& line = lineRecord.body;
        const QString productId = line.value(kProductId).toString();
        const std::optional<StoredRecord> stored = transaction.find(WebKeys::products, productId);
        // A line whose product no longer exists gives nothing back and is skipped.
        if (!stored)
            continue;
        QJsonObject product = stored->body;
        const QJsonValue trackedAtSale = line.value(QStringLiteral("stock_tracked_at_sale"));
        // A missing flag counts as tracked; only 0 or false means the stock was not tracked when
        // the sale was made.
        const bool trackedThen
            = !(trackedAtSale.isDouble() && trackedAtSale.toDouble() == 0) && trackedAtSale != QJsonValue(false);
        double back = 0;
        if (tracksStock(product) && trackedThen) {
            // Example: two lines of 3 and 2 of one product with 4 returned: the first line gives
            // back 0 and the second gives back 1.
            back = std::max(0.0, line.value(kQuantity).toDouble() - returned.value(productId));
            // One return total per product: give it to the first line only.
            returned[productId] = std::max(0.0, returned.value(productId) - line.value(kQuantity).toDouble());
        }
        const double previous = product.value(kStock).toDouble();
        const double next = roundQuantity(previous + back);
        product.insert(kStock, next);
        product.insert(QStringLiteral("updated_at"), now);
        // Each line writes its product straight away, even when nothing comes back.
        transaction.update(WebKeys::products, *stored, product);
        if (back > 0)
            transaction.insertFront(WebKeys::inventoryLogs,
                stockMovement(productId, InventoryChangeTypes::Adjustment, previous, next, id,
                    QStringLiteral("message302"), now));
    }

    // Returns and lines are removed before the sale itself, all in the caller's transaction.
    transaction.removeWhere(WebKeys::returns, kSaleId, { id });
    transaction.removeWhere(WebKeys::saleItems, kSaleId, { id });
    transaction.remove(WebKeys::sales, *found);

    const QString customerId = sale.value(kCustomerId).toString();
    // A sale with no customer, or whose customer is gone, still counts as deleted.
    if (customerId.isEmpty())
        return true;
    const std::optional<StoredRecord> customer = transaction.find(WebKeys::customers, customerId);
    if (!customer)
        return true;
    const double due = sale.value(kNetAmount).toDouble();
    QJsonObject record = customer->body;
    // Spending is lowered by the net amount and floored at 0.
    record.insert(QStringLiteral("total_spent"),
        std::max(0.0, roundMoney(record.value(QStringLiteral("total_spent")).toDouble() - due)));
    if (sale.value(kPaymentMethod).toString() == PaymentMethods::Debt) {
        // What was already paid on the invoice left the balance when it was collected.
        const qint64 owedMinor = std::max<qint64>(
            0, DebtInvoice::storedMinor(sale.value(kNetAmount)) - DebtInvoice::paidMinor(transaction, sale));
        // Example: a net of 100 with 30 paid still owes 70, so a balance of 90 becomes 20.
        record.insert(QStringLiteral("debt_balance"),
            fromMinor(std::max<qint64>(
                0, DebtInvoice::storedMinor(record.value(QStringLiteral("debt_balance"))) - owedMinor)));
    }
    transaction.update(WebKeys::customers, *customer, record);
    return true;
}

QJsonObject SalesRepository::purgeSalesHistory()
{
    // One pass in one transaction: the whole history goes or none of it does.
    const int removed
        = m_store.transaction([](StoreTransaction& transaction) { return SalesHistoryPurge(transaction).run(); });
    // The count from SalesHistoryPurge is returned under the key sales.
    return { { QStringLiteral("sales"), removed } };
}

QJsonObject SalesRepository::purgeSalesPeriod(qint64 from, qint64 to)
{
    return m_store.transaction([&](StoreTransaction& transaction) {
        // Unlike deleteSale, this removes the records without giving stock back or lowering
        // customer totals; the ledger purges the sales' cash entries.
        const QList<StoredRecord> sales = transaction.range(WebKeys::sales, double(from), double(to));
        if (sales.isEmpty())
            return QJsonObject { { QStringLiteral("sales"), 0 } };
        QStringList ids;
        for (const StoredRecord& sale : sales)
            ids.append(sale.body.value(kId).toString());
        transaction.removeWhere(WebKeys::returns, kSaleId, ids);
        transaction.removeWhere(WebKeys::saleItems, kSaleId, ids);
        for (const StoredRecord& sale : sales)
            transaction.remove(WebKeys::sales, sale);
        m_ledger.purgeWebCashEntries(transaction, QStringLiteral("sale"), ids);
        return QJsonObject { { QStringLiteral("sales"), static_cast<int>(sales.size()) } };
    });
}

QJsonValue SalesRepository::getFirstSaleAt()
{
    try {
        const std::optional<double> first
            = m_store.transaction([](StoreTransaction& transaction) { return transaction.minTime(WebKeys::sales); });
        // The earliest stored time, truncated to an integer.
        return first ? QJsonValue(qint64(*first)) : QJsonValue(QJsonValue::Null);
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching first sale:" << error.what();
        return QJsonValue::Null;
    }
}

QJsonArray SalesRepository::getAllSales(int limit)
{
    try {
        // Newest first; equal times keep their stored order.
        const QList<StoredRecord> sales = m_store.transaction([limit](StoreTransaction& transaction) {
            // A negative limit is clamped to 0 before the query.
            return transaction.range(WebKeys::sales, -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::infinity(), std::max(0, limit), true);
        });
        QJsonArray out;
        for (const StoredRecord& sale : sales)
            out.append(sale.body);
        return out;
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching sales:" << error.what();
        // Failures are logged and give an empty list rather than an exception.
        return {};
    }
}

QJsonValue SalesRepository::getSaleById(const QString& id)
{
    try {
        const std::optional<StoredRecord> sale
            = m_store.transaction([&](StoreTransaction& transaction) { return transaction.find(WebKeys::sales, id); });
        return sale ? QJsonValue(sale->body) : QJsonValue(QJsonValue::Null);
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching sale:" << error.what();
        return QJsonValue::Null;
    }
}

QJsonArray SalesRepository::getSaleItems(const QString& saleId)
{
    try {
        const QList<StoredRecord> items = m_store.transaction(
            [&](StoreTransaction& transaction) { return transaction.where(WebKeys::saleItems, kSaleId, saleId); });
        QJsonArray out;
        for (const StoredRecord& item : items)
            out.append(item.body);
        return out;
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching sale items:" << error.what();
        return {};
    }
}

QStringList SalesRepository::getAllSaleIds()
{
    QStringList ids;
    // Unlike the readers above, errors here are not caught.
    const QList<StoredRecord> sales
        = m_store.transaction([](StoreTransaction& transaction) { return transaction.page(WebKeys::sales, 0, -1); });
    for (const StoredRecord& sale : sales)
        ids.append(sale.body.value(kId).toString());
    return ids;
}

void SalesRepository::correctUnknownCostProfits()
{
    m_store.transaction([&](StoreTransaction& transaction) {
        QHash<QString, double> profitRemoved;
        // Lines picked by whereNotPositiveButNonZero on cost_price_at_sale and total_item_profit
        // have their profit zeroed, and the removed profit is summed per sale.
        for (const StoredRecord& stored : transaction.whereNotPositiveButNonZero(
                 WebKeys::saleItems, QStringLiteral("cost_price_at_sale"), QStringLiteral("total_item_profit"))) {
            QJsonObject line = stored.body;
            profitRemoved[line.value(kSaleId).toString()] += line.value(QStringLiteral("total_item_profit")).toDouble();
            line.insert(QStringLiteral("total_item_profit"), 0);
            transaction.update(WebKeys::saleItems, stored, line);
        }
        for (auto it = profitRemoved.constBegin(); it != profitRemoved.constEnd(); ++it) {
            const std::optional<StoredRecord> stored = transaction.find(WebKeys::sales, it.key());
            // A sale that no longer exists is skipped; its lines stay zeroed.
            if (!stored)
                continue;
            QJsonObject sale = stored->body;
            // The removed sum comes off the sale's gross_profit, rounded once.
            sale.insert(QStringLiteral("gross_profit"),
                roundMoney(sale.value(QStringLiteral("gross_profit")).toDouble() - it.value()));
            transaction.update(WebKeys::sales, *stored, sale);
        }
    });
}

void SalesRepository::recalculateProductCostHistory(const QString& productId, double cost)
{
    // A missing or non-positive cost is ignored without an error, while a cost that is too large
    // throws from requireAmount.
    if (!std::isfinite(cost) || cost <= 0)
        return;
    NumberBoundary::requireAmount(cost);
    struct Change
    {
        double cost = 0;
        double profit = 0;
    };
    m_store.transaction([&](StoreTransaction& transaction) {
        QHash<QString, Change> changes;
        for (const StoredRecord& stored :
            transaction.where(WebKeys::saleItems, RecordFields::unknownCostProductId, productId)) {
            QJsonObject line = stored.body;
            // Lines that already have a cost are left alone.
            if (line.value(QStringLiteral("cost_price_at_sale")).toDouble() > 0)
                continue;
            const double quantity = line.value(kQuantity).toDouble();
            const QJsonValue net = line.value(QStringLiteral("line_net_amount"));
            // Lines without line_net_amount fall back to unit price times quantity.
            const double lineNet
                = net.isDouble() ? net.toDouble() : line.value(QStringLiteral("unit_price")).toDouble() * quantity;
            // Example: 2 units at a cost of 5 on a net of 18 give a profit of 8, adding 10 to the
            // sale's cost and 8 to its profit.
            const double profit = roundMoney(lineNet - cost * quantity);
            line.insert(QStringLiteral("cost_price_at_sale"), cost);
            line.insert(QStringLiteral("total_item_profit"), profit);
            transaction.update(WebKeys::saleItems, stored, line);
            Change& change = changes[line.value(kSaleId).toString()];
            change.cost += cost * quantity;
            // Sums are kept unrounded per sale and rounded once when the sale is written.
            change.profit += profit;
        }
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
            const std::optional<StoredRecord> stored = transaction.find(WebKeys::sales, it.key());
            if (!stored)
                continue;
            QJsonObject sale = stored->body;
            sale.insert(QStringLiteral("total_cost"),
                roundMoney(sale.value(QStringLiteral("total_cost")).toDouble() + it->cost));
            sale.insert(QStringLiteral("gross_profit"),
                roundMoney(sale.value(QStringLiteral("gross_profit")).toDouble() + it->profit));
            transaction.update(WebKeys::sales, *stored, sale);
        }
    });
}
