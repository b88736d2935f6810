/*
 * Reads and writes the returns collection in the local store. createReturn records one returned
 * quantity of a sale line inside a single store transaction: it checks the quantity, finds the
 * sale line, caps the quantity at what earlier returns leave, and checks the kind and the reason.
 * It then builds the return record, the restocked product with its inventory movement and, for
 * refunds, the lowered invoice and customer balances. All writes come after every check, so a
 * thrown AppError stores nothing of this return.
 */
#include "features/returns/services/ReturnsRepository.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/ErrorMessage.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "app/Uuid.h"
#include "features/products/services/StockRules.h"
#include "features/returns/services/ReturnRefund.h"
#include "features/returns/services/ReturnTypes.h"
#include "services/BoundaryLimits.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

Q_LOGGING_CATEGORY(lcReturns, "tillvane.returns")

namespace {

const QString kReturnSaleId = QStringLiteral("sale_id");
const QString kReturnProductId = QStringLiteral("product_id");
const QString kReturnQuantity = QStringLiteral("quantity");
const QString kReturnStock = QStringLiteral("stock_quantity");

// Any value that is not a string, a number included, reads as an empty string, so it never matches
// a non-empty id.
QString returnTextOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// Returned quantities add up in millionths: in doubles 0.1 + 0.2 of a 0.3 kg line exceeds it.
qint64 returnedMillionths(const QList<StoredRecord>& returns, const QString& productId)
{
    qint64 total = 0;
    for (const StoredRecord& record : returns) {
        if (returnTextOf(record.body.value(kReturnProductId)) == productId)
            total += ReturnRefund::millionths(record.body.value(kReturnQuantity).toDouble());
    }
    return total;
}

// 0 (or false) only when the product did not count stock at the sale; older lines lack the field.
bool stockTrackedAtSale(const QJsonObject& line)
{
    const QJsonValue tracked = line.value(QStringLiteral("stock_tracked_at_sale"));
    // A product counts as tracked unless the field is the number 0 or false. A missing field,
    // null, a string or any other number all count as tracked.
    return !(tracked.isDouble() && tracked.toDouble() == 0) && tracked != QJsonValue(false);
}

// The amounts stored in main units with two decimals, as sales store them.
qint64 saleMinor(const QJsonObject& record, const QString& field)
{
    return ReturnRefund::storedMinor(record.value(field));
}

} // namespace

ReturnsRepository::ReturnsRepository(LocalStore& store)
    : m_store(store)
{
}

QJsonArray ReturnsRepository::getAllReturns()
{
    try {
        QList<QJsonObject> records;
        for (const QJsonValue& value : m_store.webLoad(WebKeys::returns))
            records.append(value.toObject());
        // Stable: returns written in the same millisecond keep their stored order.
        std::stable_sort(records.begin(), records.end(), [](const QJsonObject& a, const QJsonObject& b) {
            // Values are compared as doubles, so a record without created_at reads as 0 and sorts
            // last.
            return a.value(QStringLiteral("created_at")).toDouble() > b.value(QStringLiteral("created_at")).toDouble();
        });
        QJsonArray result;
        for (const QJsonObject& record : std::as_const(records))
            result.append(record);
        return result;
    } catch (...) {
        qCWarning(lcReturns).noquote() << "Error fetching returns:" << describeFailure(std::current_exception());
        return {};
    }
}

QJsonArray ReturnsRepository::getReturnsBySale(const QString& saleId)
{
    try {
        const QList<StoredRecord> stored = m_store.transaction([&](StoreTransaction& transaction) {
            return transaction.where(WebKeys::returns, QStringLiteral("sale_id"), saleId);
        });
        QJsonArray result;
        for (const StoredRecord& record : stored)
            result.append(record.body);
        return result;
    } catch (...) {
        qCWarning(lcReturns).noquote() << "Error fetching returns by sale:"
                                       << describeFailure(std::current_exception());
        return {};
    }
}

QString ReturnsRepository::createReturn(const QJsonObject& input)
{
    const QJsonValue quantityValue = input.value(kReturnQuantity);
    // A quantity that is not a JSON number becomes NaN, so it fails the same check as an infinite
    // one.
    const double quantity = quantityValue.isDouble() ? quantityValue.toDouble() : qQNaN();
    // Below a millionth nothing would be stored: that is no quantity either.
    if (!std::isfinite(quantity) || ReturnRefund::millionths(quantity) <= 0)
        throw AppError(QStringLiteral("message442"));
    const QString saleId = returnTextOf(input.value(kReturnSaleId));
    const QString productId = returnTextOf(input.value(kReturnProductId));

    // Every check and every new record before the first write: a caller inside its own
    // transaction that catches a refusal keeps nothing of this return.
    return m_store.transaction([&](StoreTransaction& transaction) {
        // With no sale id or no stored sale, no line is searched, so both cases reach the same
        // error.saleItem refusal.
        const std::optional<StoredRecord> sale
            = saleId.isEmpty() ? std::nullopt : transaction.find(WebKeys::sales, saleId);
        std::optional<StoredRecord> line;
        if (sale) {
            // Only the first line of the sale with this product is used, even if the product has
            // more than one line.
            for (const StoredRecord& item : transaction.where(WebKeys::saleItems, kReturnSaleId, saleId)) {
                if (returnTextOf(item.body.value(kReturnProductId)) == productId) {
                    line = item;
                    break;
                }
            }
        }
        if (!line)
            throw AppError(QStringLiteral("error.saleItem"));
        const qint64 lineMillionths = ReturnRefund::millionths(line->body.value(kReturnQuantity).toDouble());
        const qint64 quantityMillionths = ReturnRefund::millionths(quantity);
        // Everything returned before plus this quantity may equal the line's quantity but not pass
        // it. With a 3-unit line and 2 already returned, returning 1 passes and returning 1.5
        // throws.
        if (returnedMillionths(transaction.where(WebKeys::returns, kReturnSaleId, saleId), productId)
                + quantityMillionths
            > lineMillionths)
            throw AppError(QStringLiteral("error.saleItem"));

        const QJsonValue type = input.value(QStringLiteral("return_type"));
        // return_type must be one of the three kinds, written exactly as stored. Any other string,
        // or a value that is not a string, is refused.
        if (!type.isString() || !ReturnTypes::all.contains(type.toString()))
            throw AppError(QStringLiteral("message022"));
        const QString returnType = type.toString();
        const QJsonValue reasonValue = input.value(QStringLiteral("reason"));
        TextBoundary::requireValue(reasonValue, BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept, true);
        // Only a string carries a reason. It is trimmed, and an empty result leaves the field out
        // of the record.
        const QString reason = returnTextOf(reasonValue).trimmed();

        const qint64 now = Clock::nowMs();
        // The stored quantity is the one rounded to millionths, so the record, the stock change
        // and the refund all use the same amount.
        const double returned = double(quantityMillionths) / 1e6;
        QJsonObject record { { QStringLiteral("id"), generateUUID() }, { kReturnSaleId, saleId },
            { kReturnProductId, productId }, { kReturnQuantity, returned },
            { QStringLiteral("return_type"), returnType } };
        if (!reason.isEmpty())
            record.insert(QStringLiteral("reason"), reason);
        record.insert(QStringLiteral("created_at"), now);
        const QString returnId = record.value(QStringLiteral("id")).toString();

        std::optional<StoredRecord> product;
        QJsonObject restocked;
        QJsonObject movement;
        // A damaged return, or a line sold while the product did not count stock, never looks up
        // the product, so stock is left as it is.
        if (returnType != ReturnTypes::Damaged && stockTrackedAtSale(line->body))
            product = transaction.find(WebKeys::products, productId);
        // If the product is gone or tracksStock says it does not count stock, there is no stock
        // change and no inventory movement.
        if (product && tracksStock(product->body)) {
            const double previous = product->body.value(kReturnStock).toDouble();
            // New stock is summed in millionths. 2.5 in stock plus 0.25 returned gives 2500000 +
            // 250000 = 2750000, which is stored as 2.75.
            const double next = double(ReturnRefund::millionths(previous) + quantityMillionths) / 1e6;
            // This runs before any write, so if it throws, nothing of this return is stored.
            NumberBoundary::requireQuantity(next);
            restocked = product->body;
            restocked.insert(kReturnStock, next);
            restocked.insert(QStringLiteral("updated_at"), now);
            movement = { { QStringLiteral("id"), generateUUID() }, { kReturnProductId, productId },
                { QStringLiteral("change_type"), InventoryChangeTypes::Return },
                { QStringLiteral("quantity_change"), returned }, { QStringLiteral("previous_stock"), previous },
                { QStringLiteral("new_stock"), next }, { QStringLiteral("reference_id"), returnId },
                { QStringLiteral("note"), t(QStringLiteral("message137")) }, { QStringLiteral("created_at"), now } };
        }

        QJsonObject refundedSale;
        std::optional<StoredRecord> customer;
        QJsonObject refundedCustomer;
        if (returnType == ReturnTypes::Refunded) {
            // The sale is present here, because a missing sale leaves line empty, and that threw
            // above.
            const QJsonObject& current = sale->body;
            // A fresh ReturnRefund caps this refund at the invoice's current net amount, which
            // earlier refunds have already lowered.
            ReturnRefund refund(current.value(QStringLiteral("net_amount")));
            const qint64 refundMinor = refund.takeMinor(line->body, returned);
            // The profit given back is the same share of total_item_profit as the quantity is of
            // the line. Returning 1 of 4 with 800 hundredths of profit takes back 200.
            const qint64 profitShare = ReturnRefund::shareOf(
                saleMinor(line->body, QStringLiteral("total_item_profit")), quantityMillionths, lineMillionths);
            refundedSale = current;
            // The refund moves from net_amount into discount_amount. A net of 5000 with a refund
            // of 1200 leaves 3800, and the discount rises by 1200.
            refundedSale.insert(QStringLiteral("net_amount"),
                fromMinor(saleMinor(current, QStringLiteral("net_amount")) - refundMinor));
            refundedSale.insert(QStringLiteral("discount_amount"),
                fromMinor(saleMinor(current, QStringLiteral("discount_amount")) + refundMinor));
            refundedSale.insert(QStringLiteral("gross_profit"),
                fromMinor(saleMinor(current, QStringLiteral("gross_profit")) - profitShare));
            const QString customerId = returnTextOf(current.value(QStringLiteral("customer_id")));
            // Balances change only for a debt sale with a customer id, a stored customer, and a
            // refund above 0.
            if (refundMinor > 0 && returnTextOf(current.value(QStringLiteral("payment_method"))) == PaymentMethods::Debt
                && !customerId.isEmpty())
                customer = transaction.find(WebKeys::customers, customerId);
            if (customer) {
                refundedCustomer = customer->body;
                // Both balances drop by the refund but stop at 0. A debt of 500 with a refund of
                // 1200 becomes 0.
                for (const QString& field : { QStringLiteral("debt_balance"), QStringLiteral("total_spent") })
                    refundedCustomer.insert(
                        field, fromMinor(std::max<qint64>(0, saleMinor(refundedCustomer, field) - refundMinor)));
            }
        }

        // The sales write is what the drawer sees: a cash refund becomes its "sale" movement.
        transaction.insertFront(WebKeys::returns, record);
        if (!restocked.isEmpty()) {
            transaction.update(WebKeys::products, *product, restocked);
            transaction.insertFront(WebKeys::inventoryLogs, movement);
        }
        // The sale is written only when the refunded copy differs from the stored one.
        if (!refundedSale.isEmpty() && refundedSale != sale->body)
            transaction.update(WebKeys::sales, *sale, refundedSale);
        if (customer)
            transaction.update(WebKeys::customers, *customer, refundedCustomer);
        // The id is made inside the transaction and becomes its result once the transaction
        // completes.
        return returnId;
    });
}

void ReturnsRepository::deleteReturn(const QString& id)
{
    m_store.transaction([&](StoreTransaction& transaction) {
        // The inventory movement that createReturn wrote also stays, and its reference_id still
        // names this return.
        if (const std::optional<StoredRecord> found = transaction.find(WebKeys::returns, id))
            transaction.remove(WebKeys::returns, *found);
    });
}
