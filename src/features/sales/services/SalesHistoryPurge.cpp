/*
 * Removes every sale inside one transaction owned by the caller, together with each sale's lines
 * and returns. It gives stock back and lowers customer totals the way SalesRepository::deleteSale
 * does for a single sale. Each product and customer it touches is loaded once through held and
 * changed in memory. Those records are written back in first-seen order only after all sales are
 * gone, and run then empties the debt receipts. Everything must go through run, because
 * putStockBack and lowerCustomer change only the held copies.
 */
#include "features/sales/services/SalesHistoryPurge.h"

#include "app/AppConstants.h"
#include "app/Clock.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "app/Uuid.h"
#include "features/customers/services/DebtInvoice.h"
#include "features/products/services/StockRules.h"
#include "store/StoreTransaction.h"
#include "store/WebKeys.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kPurgeSaleId = QStringLiteral("sale_id");
const QString kPurgeProductId = QStringLiteral("product_id");
const QString kPurgeQuantity = QStringLiteral("quantity");
const QString kPurgeStock = QStringLiteral("stock_quantity");

// The same rounding a single deletion applies, so the stock ends bit for bit the same.
double purgedQuantity(double value)
{
    // Matches roundQuantity in SalesRepository: both round to six decimals.
    return jsRound(value * 1e6) / 1e6;
}

} // namespace

SalesHistoryPurge::SalesHistoryPurge(StoreTransaction& transaction)
    : m_transaction(transaction)
{
}

// Caches both hits and misses: a missing record is kept with no row id, so later lookups return
// null without another query. The first hit also records the id in the matching order list.
SalesHistoryPurge::Held* SalesHistoryPurge::held(QHash<QString, Held>& records, const QString& key, const QString& id)
{
    auto found = records.find(id);
    if (found != records.end())
        return found->stored.rowId ? &*found : nullptr;
    const std::optional<StoredRecord> stored = m_transaction.find(key, id);
    Held entry;
    if (stored) {
        entry.stored = *stored;
        entry.current = stored->body;
        (key == WebKeys::products ? m_productOrder : m_customerOrder).append(id);
    }
    found = records.insert(id, entry);
    return stored ? &*found : nullptr;
}

int SalesHistoryPurge::run()
{
    // Sales go in stored order, a page at a time so memory stays bounded; each sale's lines,
    // returns and stock movements go with it, and the drawer books its reversal as a deletion
    // would. Products and customers are written once at the end.
    constexpr qint64 kPurgePage = 2000;
    const qint64 now = Clock::nowMs();
    int deleted = 0;
    for (;;) {
        // Always the first page: every record in it is removed below, so the loop ends once the
        // collection is empty.
        const QList<StoredRecord> page = m_transaction.page(WebKeys::sales, 0, kPurgePage);
        if (page.isEmpty())
            break;
        for (const StoredRecord& record : page) {
            const QJsonObject& sale = record.body;
            const QString id = sale.value(QStringLiteral("id")).toString();
            // A sale without a usable id is removed without effect, as it always was.
            if (!id.isEmpty()) {
                // Only sales that have an id are counted in the returned total.
                ++deleted;
                putStockBack(id, now);
                m_transaction.removeWhere(WebKeys::returns, kPurgeSaleId, { id });
                m_transaction.removeWhere(WebKeys::saleItems, kPurgeSaleId, { id });
                lowerCustomer(sale);
            }
            m_transaction.remove(WebKeys::sales, record);
        }
    }
    // Each changed record is written once, against the stored record it was read from and with its
    // final body.
    for (const QString& id : std::as_const(m_productOrder)) {
        const Held& product = m_products[id];
        if (product.changed)
            m_transaction.update(WebKeys::products, product.stored, product.current);
    }
    for (const QString& id : std::as_const(m_customerOrder)) {
        const Held& customer = m_customers[id];
        if (customer.changed)
            m_transaction.update(WebKeys::customers, customer.stored, customer.current);
    }
    // Saving an empty list clears every debt receipt.
    m_transaction.save(WebKeys::debtReceipts, {});
    return deleted;
}

void SalesHistoryPurge::putStockBack(const QString& saleId, qint64 now)
{
    QHash<QString, double> returned;
    // Returns are summed per product across all of the sale's returns.
    for (const StoredRecord& record : m_transaction.where(WebKeys::returns, kPurgeSaleId, saleId))
        returned[record.body.value(kPurgeProductId).toString()] += record.body.value(kPurgeQuantity).toDouble();

    for (const StoredRecord& lineRecord : m_transaction.where(WebKeys::saleItems, kPurgeSaleId, saleId)) {
        const QJsonObject& line = lineRecord.body;
        const QString productId = line.value(kPurgeProductId).toString();
        Held* held = this->held(m_products, WebKeys::products, productId);
        if (!held)
            continue;
        QJsonObject& product = held->current;
        const QJsonValue trackedAtSale = line.value(QStringLiteral("stock_tracked_at_sale"));
        // A line counts as tracked unless its stock_tracked_at_sale is 0 or false; a missing value
        // counts as tracked.
        const bool trackedThen
            = !(trackedAtSale.isDouble() && trackedAtSale.toDouble() == 0) && trackedAtSale != QJsonValue(false);
        double back = 0;
        if (tracksStock(product) && trackedThen) {
            // Example: two lines of 3 and 2 of one product with 4 returned: the first line gives
            // back 0 and leaves 1 returned, and the second gives back 1.
            back = std::max(0.0, line.value(kPurgeQuantity).toDouble() - returned.value(productId));
            // One return total per product: the first line takes it.
            returned[productId] = std::max(0.0, returned.value(productId) - line.value(kPurgeQuantity).toDouble());
        }
        // previous is the held value, so it already includes whatever earlier sales in this purge
        // put back.
        const double previous = product.value(kPurgeStock).toDouble();
        const double next = purgedQuantity(previous + back);
        product.insert(kPurgeStock, next);
        product.insert(QStringLiteral("updated_at"), now);
        held->changed = true;
        // Stock and updated_at are rewritten even when nothing comes back, but a movement is
        // logged only for a positive amount.
        if (back > 0)
            m_transaction.insertFront(WebKeys::inventoryLogs,
                QJsonObject { { QStringLiteral("id"), generateUUID() }, { kPurgeProductId, productId },
                    { QStringLiteral("change_type"), InventoryChangeTypes::Adjustment },
                    { QStringLiteral("quantity_change"), purgedQuantity(next - previous) },
                    { QStringLiteral("previous_stock"), previous }, { QStringLiteral("new_stock"), next },
                    { QStringLiteral("reference_id"), saleId },
                    { QStringLiteral("note"), t(QStringLiteral("message302")) },
                    { QStringLiteral("created_at"), now } });
    }
}

void SalesHistoryPurge::lowerCustomer(const QJsonObject& sale)
{
    const QString customerId = sale.value(QStringLiteral("customer_id")).toString();
    // A sale without a customer, or whose customer no longer exists, changes no customer.
    if (customerId.isEmpty())
        return;
    Held* held = this->held(m_customers, WebKeys::customers, customerId);
    if (!held)
        return;
    QJsonObject& record = held->current;
    // Spending drops by the sale's net amount and never goes below 0.
    const double due = sale.value(QStringLiteral("net_amount")).toDouble();
    record.insert(QStringLiteral("total_spent"),
        std::max(0.0, roundMoney(record.value(QStringLiteral("total_spent")).toDouble() - due)));
    if (sale.value(QStringLiteral("payment_method")).toString() == PaymentMethods::Debt) {
        // What was already paid on the invoice left the balance when it was collected.
        const qint64 owedMinor = std::max<qint64>(0,
            DebtInvoice::storedMinor(sale.value(QStringLiteral("net_amount")))
                - DebtInvoice::paidMinor(m_transaction, sale));
        // Example: a debt sale of 100 with 30 paid still owes 70, so a balance of 90 becomes 20
        // and a balance of 50 becomes 0.
        record.insert(QStringLiteral("debt_balance"),
            fromMinor(std::max<qint64>(
                0, DebtInvoice::storedMinor(record.value(QStringLiteral("debt_balance"))) - owedMinor)));
    }
    held->changed = true;
}
