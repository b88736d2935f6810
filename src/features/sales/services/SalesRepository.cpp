#include "features/sales/services/SalesRepository.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "app/Uuid.h"
#include "features/cart/services/CartTax.h"
#include "features/cash/services/CashLedger.h"
#include "features/products/services/StockRules.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "sync/OperationsRepository.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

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
    return jsRound(value * 1e6) / 1e6;
}

QString textOrEmpty(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

QString trimmedNotes(const QJsonValue& value)
{
    return textOrEmpty(value).trimmed();
}

int indexById(const QJsonArray& records, const QString& id)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).toObject().value(kId).toString() == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool isValidOperationId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F-]{36}$"));
    return pattern.match(id).hasMatch();
}

double numberOr(const QJsonValue& value, double fallback)
{
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : fallback;
}

QJsonObject stockMovement(const QString& productId, const QString& type, double previous, double next,
    const QString& referenceId, const QString& noteKey, qint64 now)
{
    return {{kId, generateUUID()},
        {kProductId, productId},
        {QStringLiteral("change_type"), type},
        {QStringLiteral("quantity_change"), roundQuantity(next - previous)},
        {QStringLiteral("previous_stock"), previous},
        {QStringLiteral("new_stock"), next},
        {QStringLiteral("reference_id"), referenceId},
        {QStringLiteral("note"), t(noteKey)},
        {kCreatedAt, now}};
}

QJsonArray without(const QJsonArray& records, const QString& field, const QSet<QString>& ids)
{
    QJsonArray kept;
    for (const QJsonValue& value : records) {
        if (!ids.contains(value.toObject().value(field).toString()))
            kept.append(value);
    }
    return kept;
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
    // 1. Idempotency.
    QString saleId;
    const QJsonValue operationId = input.value(QStringLiteral("operation_id"));
    if (!operationId.isUndefined() && !operationId.isNull()) {
        if (!operationId.isString() || !isValidOperationId(operationId.toString()))
            throw CodeError(QStringLiteral("invalid_operation_id"));
        saleId = operationId.toString();
        const QJsonArray sales = m_store.webLoad(WebKeys::sales);
        const int existing = indexById(sales, saleId);
        if (existing >= 0) {
            const QJsonObject stored = sales.at(existing).toObject();
            const bool same = trimmedNotes(stored.value(QStringLiteral("notes"))) == trimmedNotes(input.value(QStringLiteral("notes")))
                && textOrEmpty(stored.value(kPaymentMethod)) == textOrEmpty(input.value(kPaymentMethod))
                && textOrEmpty(stored.value(kCustomerId)) == textOrEmpty(input.value(kCustomerId));
            if (!same)
                throw CodeError(QStringLiteral("operation_conflict"));
            return saleId;
        }
    } else {
        saleId = generateUUID();
    }

    // 2. Credit without products.
    const QJsonValue debtAmount = input.value(QStringLiteral("debt_amount"));
    if (!debtAmount.isUndefined() && !debtAmount.isNull())
        return recordCreditWithoutProducts(input, saleId);

    // 3. Lines.
    const QJsonArray items = input.value(QStringLiteral("items")).toArray();
    if (items.isEmpty())
        throw AppError(QStringLiteral("message255"));
    QList<QJsonObject> lines;
    QList<SaleAmountLine> amountLines;
    for (const QJsonValue& value : items) {
        QJsonObject line = value.toObject();
        const QJsonValue quantity = line.value(kQuantity);
        if (!quantity.isDouble() || !std::isfinite(quantity.toDouble()) || quantity.toDouble() <= 0)
            throw AppError(QStringLiteral("message296"));
        const QJsonValue price = line.value(QStringLiteral("selling_price"));
        if (!price.isDouble() || !std::isfinite(price.toDouble()) || price.toDouble() < 0)
            throw AppError(QStringLiteral("message297"));
        const double cost = numberOr(line.value(QStringLiteral("cost_price")), 0);
        line.insert(QStringLiteral("cost_price"), cost < 0 ? 0.0 : cost);
        lines.append(line);
        amountLines.append({quantity.toDouble(), price.toDouble(), numberOr(line.value(QStringLiteral("item_discount")), 0),
            cost < 0 ? 0.0 : cost});
    }

    // 4-5. Amounts.
    const QString method = textOrEmpty(input.value(kPaymentMethod)).isEmpty() ? PaymentMethods::Cash
                                                                              : input.value(kPaymentMethod).toString();
    const double waiver = numberOr(input.value(QStringLiteral("cash_waiver")), 0);
    if (waiver != 0 && method != PaymentMethods::Cash)
        throw CodeError(QStringLiteral("pricing.invalid"));
    const double taxPercent = clampTaxPercent(input.value(QStringLiteral("tax_percent")));
    const QJsonValue cartDiscount = input.value(QStringLiteral("cart_discount"));
    const SaleAmountsResult amounts = saleAmounts(amountLines,
        cartDiscount.isUndefined() || cartDiscount.isNull() ? 0.0 : cartDiscount.toDouble(qQNaN()), taxPercent, waiver);

    // 6-7. Offer savings stay within the line discount, which then carries its whole share.
    QList<double> lineDiscounts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonValue offer = lines.at(i).value(QStringLiteral("offer_discount"));
        if (!offer.isUndefined() && !offer.isNull()) {
            const double saving = offer.toDouble(qQNaN());
            if (!offer.isDouble() || !std::isfinite(saving) || saving < 0 || saving > amountLines.at(i).lineDiscount + 1e-6)
                throw AppError(QStringLiteral("pricing.invalid"));
        }
        lineDiscounts.append(amountLines.at(i).quantity * amountLines.at(i).unitPrice - amounts.lines.at(i));
    }

    QJsonObject sale;
    sale.insert(kId, saleId);
    const QString customerId = textOrEmpty(input.value(kCustomerId));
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
    const QString notes = trimmedNotes(input.value(QStringLiteral("notes")));
    if (!notes.isEmpty())
        sale.insert(QStringLiteral("notes"), notes);
    sale.insert(kCreatedAt, Clock::nowMs());
    return writeSale(sale, lines, lineDiscounts);
}

QString SalesRepository::recordCreditWithoutProducts(const QJsonObject& input, const QString& saleId)
{
    const QJsonValue amountValue = input.value(QStringLiteral("debt_amount"));
    const double amount = amountValue.isDouble() ? amountValue.toDouble() : qQNaN();
    const QString customerId = textOrEmpty(input.value(kCustomerId));
    const bool valid = textOrEmpty(input.value(kPaymentMethod)) == PaymentMethods::Debt && !customerId.isEmpty()
        && input.value(QStringLiteral("items")).toArray().isEmpty() && std::isfinite(amount) && amount >= 0.01
        && amount <= kMaxSafeInteger / 100.0;
    if (!valid)
        throw AppError(QStringLiteral("debt.invalidAmount"));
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
    const QString notes = (t(QStringLiteral("debt.amountOnlyNote")) + u' ' + trimmedNotes(input.value(QStringLiteral("notes")))).trimmed();
    sale.insert(QStringLiteral("notes"), notes);
    sale.insert(kCreatedAt, Clock::nowMs());
    return writeSale(sale, {}, {});
}

QString SalesRepository::writeSale(QJsonObject sale, const QList<QJsonObject>& lines, const QList<double>& lineDiscounts)
{
    const QString saleId = sale.value(kId).toString();
    const QString method = sale.value(kPaymentMethod).toString();
    const QString customerId = sale.value(kCustomerId).toString();
    const qint64 now = sale.value(kCreatedAt).toInteger();
    const double due = sale.value(kNetAmount).toDouble();

    QJsonArray customers = m_store.webLoad(WebKeys::customers);
    const int customerIndex = customerId.isEmpty() ? -1 : indexById(customers, customerId);
    if (method == PaymentMethods::Debt && customerIndex < 0)
        throw AppError(QStringLiteral("message233"));

    QJsonArray products = m_store.webLoad(WebKeys::products);
    QHash<QString, int> productIndex;
    productIndex.reserve(products.size());
    for (qsizetype i = 0; i < products.size(); ++i)
        productIndex.insert(products.at(i).toObject().value(kId).toString(), static_cast<int>(i));

    // Check every line against the stock left by the lines before it, before anything changes.
    QHash<int, double> stockLeft;
    for (const QJsonObject& line : lines) {
        const auto found = productIndex.constFind(line.value(kProductId).toString());
        if (found == productIndex.constEnd())
            throw AppError(QStringLiteral("message299"));
        const QJsonObject product = products.at(found.value()).toObject();
        if (!tracksStock(product))
            continue;
        const double available = stockLeft.value(found.value(), product.value(kStock).toDouble());
        const double quantity = line.value(kQuantity).toDouble();
        if (available + 1e-9 < quantity)
            throw AppError(QStringLiteral("message301"),
                {{QStringLiteral("value0"), product.value(QStringLiteral("name")).toString()},
                    {QStringLiteral("value1"), available}});
        stockLeft.insert(found.value(), roundQuantity(available - quantity));
    }

    QJsonArray sales = m_store.webLoad(WebKeys::sales);
    sales.prepend(sale);
    QJsonArray saleItems = m_store.webLoad(WebKeys::saleItems);
    QJsonArray inventoryLogs = m_store.webLoad(WebKeys::inventoryLogs);
    QJsonArray payloadItems;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject& line = lines.at(i);
        const int index = productIndex.value(line.value(kProductId).toString());
        QJsonObject product = products.at(index).toObject();
        const bool tracked = tracksStock(product);
        const double quantity = line.value(kQuantity).toDouble();
        const double previous = product.value(kStock).toDouble();
        const double next = tracked ? roundQuantity(previous - quantity) : previous;
        if (tracked)
            product.insert(kStock, next);
        product.insert(QStringLiteral("updated_at"), now);
        products.replace(index, product);

        const double price = line.value(QStringLiteral("selling_price")).toDouble();
        const double cost = line.value(QStringLiteral("cost_price")).toDouble();
        const double lineNet = roundMoney(quantity * price - lineDiscounts.at(i));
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
        item.insert(QStringLiteral("original_unit_price"), original.isDouble() ? original : QJsonValue(QJsonValue::Null));
        item.insert(QStringLiteral("product_price_revision"), revision.isDouble() ? revision : QJsonValue(QJsonValue::Null));
        item.insert(QStringLiteral("cost_price_at_sale"), cost);
        item.insert(QStringLiteral("offer_discount"), offerDiscount.isDouble() ? offerDiscount.toDouble() : 0.0);
        item.insert(QStringLiteral("line_net_amount"), lineNet);
        item.insert(QStringLiteral("stock_tracked_at_sale"), tracked ? 1 : 0);
        item.insert(QStringLiteral("total_item_profit"), profit);
        saleItems.append(item);
        inventoryLogs.prepend(stockMovement(line.value(kProductId).toString(), InventoryChangeTypes::Sale, previous,
            next, saleId, QStringLiteral("message135"), now));

        QJsonObject payloadItem;
        for (const char* field : {"product_id", "quantity", "stock_tracked_at_sale", "selling_price", "unit_price",
                 "original_unit_price", "product_price_revision", "offer_discount", "line_net_amount", "total_item_profit"})
            payloadItem.insert(QLatin1String(field), item.value(QLatin1String(field)));
        payloadItem.insert(QStringLiteral("cost_price"), cost);
        payloadItems.append(payloadItem);
    }

    if (customerIndex >= 0) {
        QJsonObject customer = customers.at(customerIndex).toObject();
        customer.insert(QStringLiteral("total_spent"), roundMoney(customer.value(QStringLiteral("total_spent")).toDouble() + due));
        if (method == PaymentMethods::Debt)
            customer.insert(QStringLiteral("debt_balance"),
                roundMoney(customer.value(QStringLiteral("debt_balance")).toDouble() + due));
        customers.replace(customerIndex, customer);
    }

    QJsonObject payloadSale;
    for (const char* field : {"id", "customer_id", "total_amount", "discount_amount", "net_amount", "total_cost",
             "gross_profit", "tax_amount", "tax_percent", "payment_method", "notes", "created_at"}) {
        const QJsonValue value = sale.value(QLatin1String(field));
        payloadSale.insert(QLatin1String(field), value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
    }
    const QJsonObject operation = m_operations.prepare({QStringLiteral("sale"), saleId, QStringLiteral("create"),
        QJsonObject{{QStringLiteral("sale"), payloadSale}, {QStringLiteral("items"), payloadItems}}});
    QJsonArray outbox = m_store.webLoad(WebKeys::outboxOperations);
    outbox.append(operation);

    m_store.webSaveBatch({{WebKeys::sales, sales},
        {WebKeys::saleItems, saleItems},
        {WebKeys::inventoryLogs, inventoryLogs},
        {WebKeys::products, products},
        {WebKeys::customers, customers},
        {WebKeys::outboxOperations, outbox}});
    return saleId;
}

void SalesRepository::deleteSale(const QString& id)
{
    QJsonArray sales = m_store.webLoad(WebKeys::sales);
    const int saleIndex = indexById(sales, id);
    if (saleIndex < 0)
        return;
    const QJsonObject sale = sales.at(saleIndex).toObject();
    const qint64 now = Clock::nowMs();

    const QJsonArray returns = m_store.webLoad(WebKeys::returns);
    QHash<QString, double> returned;
    for (const QJsonValue& value : returns) {
        const QJsonObject record = value.toObject();
        if (record.value(kSaleId).toString() == id)
            returned[record.value(kProductId).toString()] += record.value(kQuantity).toDouble();
    }

    QJsonArray products = m_store.webLoad(WebKeys::products);
    QJsonArray inventoryLogs = m_store.webLoad(WebKeys::inventoryLogs);
    const QJsonArray saleItems = m_store.webLoad(WebKeys::saleItems);
    for (const QJsonValue& value : saleItems) {
        const QJsonObject line = value.toObject();
        if (line.value(kSaleId).toString() != id)
            continue;
        const QString productId = line.value(kProductId).toString();
        const int index = indexById(products, productId);
        if (index < 0)
            continue;
        QJsonObject product = products.at(index).toObject();
        const QJsonValue trackedAtSale = line.value(QStringLiteral("stock_tracked_at_sale"));
        const bool trackedThen = !(trackedAtSale.isDouble() && trackedAtSale.toDouble() == 0) && trackedAtSale != QJsonValue(false);
        double back = 0;
        if (tracksStock(product) && trackedThen) {
            back = std::max(0.0, line.value(kQuantity).toDouble() - returned.value(productId));
            // One return total per product: give it to the first line only.
            returned[productId] = std::max(0.0, returned.value(productId) - line.value(kQuantity).toDouble());
        }
        const double previous = product.value(kStock).toDouble();
        const double next = roundQuantity(previous + back);
        product.insert(kStock, next);
        product.insert(QStringLiteral("updated_at"), now);
        products.replace(index, product);
        if (back > 0)
            inventoryLogs.prepend(stockMovement(productId, InventoryChangeTypes::Adjustment, previous, next, id,
                QStringLiteral("message302"), now));
    }

    const QSet<QString> saleIds{id};
    m_store.webSave(WebKeys::products, products);
    m_store.webSave(WebKeys::inventoryLogs, inventoryLogs);
    m_store.webSave(WebKeys::returns, without(returns, kSaleId, saleIds));
    m_store.webSave(WebKeys::saleItems, without(saleItems, kSaleId, saleIds));
    sales.removeAt(saleIndex);
    m_store.webSave(WebKeys::sales, sales);

    const QString customerId = sale.value(kCustomerId).toString();
    if (customerId.isEmpty())
        return;
    QJsonArray customers = m_store.webLoad(WebKeys::customers);
    const int customerIndex = indexById(customers, customerId);
    if (customerIndex < 0)
        return;
    const double due = sale.value(kNetAmount).toDouble();
    QJsonObject customer = customers.at(customerIndex).toObject();
    customer.insert(QStringLiteral("total_spent"),
        std::max(0.0, roundMoney(customer.value(QStringLiteral("total_spent")).toDouble() - due)));
    if (sale.value(kPaymentMethod).toString() == PaymentMethods::Debt)
        customer.insert(QStringLiteral("debt_balance"),
            std::max(0.0, roundMoney(customer.value(QStringLiteral("debt_balance")).toDouble() - due)));
    customers.replace(customerIndex, customer);
    m_store.webSave(WebKeys::customers, customers);
}

QJsonObject SalesRepository::purgeSalesHistory()
{
    const QStringList ids = getAllSaleIds();
    for (const QString& id : ids)
        deleteSale(id);
    m_store.webSave(WebKeys::debtReceipts, {});
    return {{QStringLiteral("sales"), static_cast<int>(ids.size())}};
}

QJsonObject SalesRepository::purgeSalesPeriod(qint64 from, qint64 to)
{
    const QJsonArray sales = m_store.webLoad(WebKeys::sales);
    QSet<QString> ids;
    for (const QJsonValue& value : sales) {
        const QJsonObject sale = value.toObject();
        const qint64 at = sale.value(kCreatedAt).toInteger();
        if (at >= from && at < to)
            ids.insert(sale.value(kId).toString());
    }
    if (ids.isEmpty())
        return {{QStringLiteral("sales"), 0}};
    m_store.webSaveBatch({{WebKeys::returns, without(m_store.webLoad(WebKeys::returns), kSaleId, ids)},
        {WebKeys::saleItems, without(m_store.webLoad(WebKeys::saleItems), kSaleId, ids)},
        {WebKeys::sales, without(sales, kId, ids)}});
    m_ledger.purgeWebCashEntries(QStringLiteral("sale"), QStringList(ids.begin(), ids.end()));
    return {{QStringLiteral("sales"), static_cast<int>(ids.size())}};
}

QJsonValue SalesRepository::getFirstSaleAt()
{
    try {
        const QJsonArray sales = m_store.webLoad(WebKeys::sales);
        if (sales.isEmpty())
            return QJsonValue::Null;
        qint64 first = std::numeric_limits<qint64>::max();
        for (const QJsonValue& value : sales)
            first = std::min(first, value.toObject().value(kCreatedAt).toInteger());
        return first;
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching first sale:" << error.what();
        return QJsonValue::Null;
    }
}

QJsonArray SalesRepository::getAllSales(int limit)
{
    try {
        const QJsonArray sales = m_store.webLoad(WebKeys::sales);
        QList<QJsonObject> sorted;
        sorted.reserve(sales.size());
        for (const QJsonValue& value : sales)
            sorted.append(value.toObject());
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(kCreatedAt).toInteger() > b.value(kCreatedAt).toInteger();
        });
        QJsonArray out;
        for (qsizetype i = 0; i < sorted.size() && i < limit; ++i)
            out.append(sorted.at(i));
        return out;
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching sales:" << error.what();
        return {};
    }
}

QJsonValue SalesRepository::getSaleById(const QString& id)
{
    try {
        const QJsonArray sales = m_store.webLoad(WebKeys::sales);
        const int index = indexById(sales, id);
        return index < 0 ? QJsonValue(QJsonValue::Null) : sales.at(index);
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching sale:" << error.what();
        return QJsonValue::Null;
    }
}

QJsonArray SalesRepository::getSaleItems(const QString& saleId)
{
    try {
        QJsonArray out;
        for (const QJsonValue& value : m_store.webLoad(WebKeys::saleItems)) {
            if (value.toObject().value(kSaleId).toString() == saleId)
                out.append(value);
        }
        return out;
    } catch (const std::exception& error) {
        qCWarning(lcSales) << "Error fetching sale items:" << error.what();
        return {};
    }
}

QStringList SalesRepository::getAllSaleIds()
{
    QStringList ids;
    for (const QJsonValue& value : m_store.webLoad(WebKeys::sales))
        ids.append(value.toObject().value(kId).toString());
    return ids;
}

void SalesRepository::correctUnknownCostProfits()
{
    QJsonArray saleItems = m_store.webLoad(WebKeys::saleItems);
    QHash<QString, double> profitRemoved;
    for (qsizetype i = 0; i < saleItems.size(); ++i) {
        QJsonObject line = saleItems.at(i).toObject();
        const double cost = line.value(QStringLiteral("cost_price_at_sale")).toDouble();
        const double profit = line.value(QStringLiteral("total_item_profit")).toDouble();
        if (cost > 0 || profit == 0)
            continue;
        profitRemoved[line.value(kSaleId).toString()] += profit;
        line.insert(QStringLiteral("total_item_profit"), 0);
        saleItems.replace(i, line);
    }
    if (profitRemoved.isEmpty())
        return;
    QJsonArray sales = m_store.webLoad(WebKeys::sales);
    for (qsizetype i = 0; i < sales.size(); ++i) {
        QJsonObject sale = sales.at(i).toObject();
        const auto found = profitRemoved.constFind(sale.value(kId).toString());
        if (found == profitRemoved.constEnd())
            continue;
        sale.insert(QStringLiteral("gross_profit"), roundMoney(sale.value(QStringLiteral("gross_profit")).toDouble() - found.value()));
        sales.replace(i, sale);
    }
    m_store.webSaveBatch({{WebKeys::sales, sales}, {WebKeys::saleItems, saleItems}});
}

void SalesRepository::recalculateProductCostHistory(const QString& productId, double cost)
{
    if (!std::isfinite(cost) || cost <= 0)
        return;
    QJsonArray saleItems = m_store.webLoad(WebKeys::saleItems);
    struct Change
    {
        double cost = 0;
        double profit = 0;
    };
    QHash<QString, Change> changes;
    for (qsizetype i = 0; i < saleItems.size(); ++i) {
        QJsonObject line = saleItems.at(i).toObject();
        if (line.value(kProductId).toString() != productId || line.value(QStringLiteral("cost_price_at_sale")).toDouble() > 0)
            continue;
        const double quantity = line.value(kQuantity).toDouble();
        const QJsonValue net = line.value(QStringLiteral("line_net_amount"));
        const double lineNet = net.isDouble() ? net.toDouble() : line.value(QStringLiteral("unit_price")).toDouble() * quantity;
        const double profit = roundMoney(lineNet - cost * quantity);
        line.insert(QStringLiteral("cost_price_at_sale"), cost);
        line.insert(QStringLiteral("total_item_profit"), profit);
        saleItems.replace(i, line);
        Change& change = changes[line.value(kSaleId).toString()];
        change.cost += cost * quantity;
        change.profit += profit;
    }
    if (changes.isEmpty())
        return;
    QJsonArray sales = m_store.webLoad(WebKeys::sales);
    for (qsizetype i = 0; i < sales.size(); ++i) {
        QJsonObject sale = sales.at(i).toObject();
        const auto found = changes.constFind(sale.value(kId).toString());
        if (found == changes.constEnd())
            continue;
        sale.insert(QStringLiteral("total_cost"), roundMoney(sale.value(QStringLiteral("total_cost")).toDouble() + found->cost));
        sale.insert(QStringLiteral("gross_profit"), roundMoney(sale.value(QStringLiteral("gross_profit")).toDouble() + found->profit));
        sales.replace(i, sale);
    }
    m_store.webSaveBatch({{WebKeys::sales, sales}, {WebKeys::saleItems, saleItems}});
}
