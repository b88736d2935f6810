/*
 * Runs every operation of the service registry against fresh copies of one seeded data directory.
 * Each operation gets a well-formed baseline call and the many malformed calls derived from it,
 * and some get hand-written cases that must meet a named refusal. initTestCase builds the template
 * shop once and keeps the ids it returns in m_ids. Each data row then copies the template into its
 * own directory, so no row sees another's writes. For every call, outcomeOf sorts the result into
 * refused, succeeded or unexpected, and fingerprints taken before and after show whether the shop
 * changed. When a success changed the shop, storedFault rereads every record against the boundary
 * limits.
 */
#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "features/cash/services/CashRepository.h"
#include "services/BoundaryLimits.h"
#include "services/JsonBoundary.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"
#include "wiring/ServiceOperations.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QtTest>

#include <cmath>
#include <memory>

// Every operation of the service registry, called in-process with bad argument shapes on a small
// seeded shop: each call is refused with a key, a code or a usage error and leaves the shop as it
// was, or it succeeds and what it stored passes the boundary checks on read.

namespace {

using Calls = QList<QJsonArray>;

// The collections that fingerprint and storedFault read. A collection missing here could change on
// a refused call, or hold a bad record, without any row noticing.
const QStringList kCollections { WebKeys::products, WebKeys::categories, WebKeys::customers, WebKeys::sales,
    WebKeys::saleItems, WebKeys::inventoryLogs, WebKeys::saleSessions, WebKeys::debtReceipts, WebKeys::debtPayments,
    WebKeys::outboxOperations, WebKeys::inboxReceipts, WebKeys::peerCursors, WebKeys::suppliers, WebKeys::purchases,
    WebKeys::purchaseItems, WebKeys::expenses, WebKeys::expenseReminders, WebKeys::returns };

// Used both as one of the bad values and in the named rows that expect an unknown-reference
// refusal. It has the hyphenated shape of an id, so a refusal must come from the lookup and not
// from the format.
const QString kUnknownId = QStringLiteral("00000000-0000-4000-8000-000000000000");

// The service set over one data directory.
class Shop
{
public:
    // m_context is declared above services, so members initialise in that order and the context
    // exists before createLocalServices is given it.
    explicit Shop(const QString& directory)
        : m_context(std::make_unique<BusinessContext>(directory))
        , services(createLocalServices(*m_context))
    {
    }
    // Empties the service set in the destructor body, so every service is released while the
    // context it was created from is still alive.
    ~Shop() { services = {}; }

    LocalStore& store() { return m_context->store(); }

    // Looks the operation up by its registered name and runs it on this shop's services. An
    // unknown name throws std::runtime_error, which outcomeOf reports as unexpected rather than as
    // a refusal.
    QJsonValue call(const QString& name, const QJsonArray& args)
    {
        const ServiceOperation* operation = ServiceOperationRegistry::standard().find(name);
        if (!operation)
            throw std::runtime_error("unknown operation");
        // The raw array is wrapped in OperationArguments. The return value and anything the
        // operation throws pass straight to the caller.
        return (*operation)(services, OperationArguments(args));
    }

    // What a refused call must leave as it was: the collections and the drawer.
    QString fingerprint()
    {
        // Each collection's stored JSON text, one per line in kCollections order, then the
        // drawer's movements. Comparing two of these strings detects any change to a serialised
        // collection or the movement list, including a change of order.
        QString text;
        for (const QString& key : kCollections)
            text += jsonText(store().webLoad(key)) + u'\n';
        return text + jsonText(services.cash->getMovements());
    }

private:
    // The services are created from this context, so it is owned here and released only after
    // them.
    std::unique_ptr<BusinessContext> m_context;

public:
    // Public so that storedFault and fingerprint can reach services.cash directly.
    ServiceSet services;
};

// A fresh copy of the seeded shop's directory, so that each row starts from the same shop.
class ShopCopy
{
public:
    // Copies only the top-level files of the template into this copy's own TestDataDir, then opens
    // a Shop on the copy. Subdirectories are not copied.
    explicit ShopCopy(const QString& templateDir)
    {
        const QDir source(templateDir);
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), QDir(m_dir.path()).filePath(name));
        // The shop is opened only after the copy, so it starts from the seeded files.
        shop = std::make_unique<Shop>(m_dir.path());
    }
    // shop is declared before m_dir, so members are destroyed in the reverse order: m_dir would go
    // first, under a shop still open on it. Resetting shop here closes the shop first.
    ~ShopCopy() { shop.reset(); }

    std::unique_ptr<Shop> shop;

private:
    // Constructed after the null shop pointer; the constructor body uses its path only once every
    // member exists.
    TestDataDir m_dir;
};

// A default Outcome means the call succeeded. refused with a non-empty refusal is an expected
// rejection. A non-empty unexpected is a test failure.
struct Outcome
{
    bool refused = false;
    QString refusal; // key, code, or "usage"
    QString unexpected; // a failure of any other kind
};

// Runs one call and classifies it. AppError yields its key, CodeError its code and UsageError the
// word "usage". Any other std::exception, or anything else thrown, becomes unexpected. The
// specific handlers come before std::exception, so these types are still read as refusals if they
// derive from it.
Outcome outcomeOf(Shop& shop, const QString& name, const QJsonArray& args)
{
    Outcome outcome;
    try {
        // The return value is discarded; only whether and what the call threw matters here.
        shop.call(name, args);
    } catch (const AppError& error) {
        outcome = { true, error.key(), {} };
    } catch (const CodeError& error) {
        outcome = { true, error.code(), {} };
    } catch (const UsageError&) {
        outcome = { true, QStringLiteral("usage"), {} };
    } catch (const std::exception& error) {
        outcome.unexpected = QString::fromUtf8(error.what());
    } catch (...) {
        outcome.unexpected = QStringLiteral("unknown exception");
    }
    // A refusal must name its reason. An AppError with an empty key, for example, is recorded as
    // unexpected with refused false, so the row fails instead of passing silently.
    if (outcome.refused && outcome.refusal.isEmpty())
        outcome = { false, {}, QStringLiteral("refusal without a key or code") };
    return outcome;
}

// ---- the checks a stored record must pass on read ----

const QStringList kAmountFields { QStringLiteral("cost_price"), QStringLiteral("selling_price"),
    QStringLiteral("discount_price"), QStringLiteral("total_amount"), QStringLiteral("discount_amount"),
    QStringLiteral("net_amount"), QStringLiteral("total_cost"), QStringLiteral("gross_profit"),
    QStringLiteral("tax_amount"), QStringLiteral("unit_price"), QStringLiteral("original_unit_price"),
    QStringLiteral("cost_price_at_sale"), QStringLiteral("line_net_amount"), QStringLiteral("total_item_profit"),
    QStringLiteral("offer_discount"), QStringLiteral("item_discount"), QStringLiteral("cart_discount"),
    QStringLiteral("total_spent"), QStringLiteral("debt_balance"), QStringLiteral("amount"),
    QStringLiteral("debt_paid_amount"), QStringLiteral("unit_cost_price"), QStringLiteral("balance_due") };
// Together with the amount list above, these lists give each field name the limit its value must
// keep, in any collection and in sale or purchase lines alike. A field in none of them is checked
// only by JsonBoundary::holds.
const QStringList kQuantityFields { QStringLiteral("stock_quantity"), QStringLiteral("min_stock_alert"),
    QStringLiteral("quantity"), QStringLiteral("quantity_change"), QStringLiteral("previous_stock"),
    QStringLiteral("new_stock") };
// Names must fit maxNameLength and are checked without LineBreaks::Kept, unlike notes.
const QStringList kNameFields { QStringLiteral("name"), QStringLiteral("label"), QStringLiteral("product_name"),
    QStringLiteral("title") };
// Ids, phone numbers, barcodes and units share the maxCodeLength limit and are checked like names.
const QStringList kCodeFields { QStringLiteral("barcode"), QStringLiteral("sku"), QStringLiteral("phone"),
    QStringLiteral("unit"), QStringLiteral("sale_unit"), QStringLiteral("customer_id"), QStringLiteral("product_id"),
    QStringLiteral("sale_id"), QStringLiteral("category_id"), QStringLiteral("supplier_id"),
    QStringLiteral("reference_id"), QStringLiteral("entity_id"), QStringLiteral("peer_device_id"),
    QStringLiteral("operation_id"), QStringLiteral("source_device_id") };
// Notes may be up to maxNoteLength long and, alone among text fields, keep their line breaks.
const QStringList kNoteFields { QStringLiteral("notes"), QStringLiteral("note"), QStringLiteral("reason") };

// The inventory change types plus one further name that stored movement logs may carry. faultOf
// rejects any other change_type.
QStringList movementTypes()
{
    return InventoryChangeTypes::all + QStringList { QStringLiteral("PARTNER_WITHDRAWAL") };
}

// The first fault of one record (its lines included), or "".
QString faultOf(const QString& key, const QJsonObject& record)
{
    // The whole record, nested values included, must pass the structural and text check first. On
    // failure, no field-level message is given.
    if (!JsonBoundary::holds(record))
        return QStringLiteral("structure or text");
    for (auto it = record.begin(); it != record.end(); ++it) {
        const QString& field = it.key();
        const QJsonValue value = it.value();
        // Only JSON numbers are measured against the ranges. An amount or quantity stored as a
        // string skips these checks.
        if (value.isDouble() && kAmountFields.contains(field) && !NumberBoundary::isAmount(value.toDouble()))
            return field + QStringLiteral(" out of range");
        if (value.isDouble() && kQuantityFields.contains(field) && !NumberBoundary::isQuantity(value.toDouble()))
            return field + QStringLiteral(" out of range");
        // A string in a listed field must satisfy the text rules for its kind. A field in two
        // lists would meet whichever check fails first.
        if (value.isString()) {
            const QString text = value.toString();
            if (kNameFields.contains(field) && !TextBoundary::holds(text, BoundaryLimits::maxNameLength))
                return field + QStringLiteral(" not a name");
            if (kCodeFields.contains(field) && !TextBoundary::holds(text, BoundaryLimits::maxCodeLength))
                return field + QStringLiteral(" not a code");
            if (kNoteFields.contains(field)
                && !TextBoundary::holds(text, BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept))
                return field + QStringLiteral(" not a note");
        }
        // Each sale or purchase line is checked with an empty key, so only the field-level rules
        // apply to it, not the collection rules below. An element that is not an object becomes an
        // empty object through toObject and passes.
        if (field == QLatin1String("items") && value.isArray()) {
            for (const QJsonValue& line : value.toArray()) {
                const QString fault = faultOf(QString(), line.toObject());
                if (!fault.isEmpty())
                    return QStringLiteral("line: ") + fault;
            }
        }
    }
    // True when the field's value is not one of the known choices. An optional field may also be
    // absent, null or the empty string. For example, a sale without payment_method reads as
    // undefined, which is not a string, so it is outside; the same absence on a session passes.
    const auto outside = [&record](const char* field, const QStringList& known, bool optional) {
        const QJsonValue value = record.value(QLatin1String(field));
        if (optional && (value.isUndefined() || value.isNull() || value == QJsonValue(QString())))
            return false;
        return !value.isString() || !known.contains(value.toString());
    };
    if (key == WebKeys::sales && outside("payment_method", PaymentMethods::all, false))
        return QStringLiteral("payment_method unknown");
    if (key == WebKeys::saleSessions && outside("payment_method", PaymentMethods::all, true))
        return QStringLiteral("payment_method unknown");
    if (key == WebKeys::saleSessions
        && outside("state",
            { QStringLiteral("open"), QStringLiteral("checkout"), QStringLiteral("closed"),
                QStringLiteral("cancelled") },
            false))
        return QStringLiteral("state unknown");
    if (key == WebKeys::inventoryLogs && outside("change_type", movementTypes(), false))
        return QStringLiteral("change_type unknown");
    // toString gives an empty string for a missing or non-string product_id, so both count as a
    // movement without product.
    if (key == WebKeys::inventoryLogs && record.value(QStringLiteral("product_id")).toString().isEmpty())
        return QStringLiteral("movement without product");
    // Outbox records name only sales or products, with one of three operation types and a
    // non-empty entity id. The payload is stored as JSON text, which must parse to an object that
    // itself passes the structural check.
    if (key == WebKeys::outboxOperations) {
        if (outside("entity_type", { QStringLiteral("sale"), QStringLiteral("product") }, false)
            || outside("operation_type",
                { QStringLiteral("create"), QStringLiteral("update"), QStringLiteral("delete") }, false)
            || record.value(QStringLiteral("entity_id")).toString().isEmpty())
            return QStringLiteral("operation fields");
        // Set by parseJsonText to report whether the text parsed; a payload that is missing or not
        // a string reads as empty text here.
        bool ok = false;
        const QJsonValue payload = parseJsonText(record.value(QStringLiteral("payload")).toString(), &ok);
        if (!ok || !payload.isObject() || !JsonBoundary::holds(payload))
            return QStringLiteral("operation payload");
    }
    // Inbox receipts and peer cursors are keyed by an id, so a record with an empty key is a
    // fault.
    if ((key == WebKeys::inboxReceipts && record.value(QStringLiteral("operation_id")).toString().isEmpty())
        || (key == WebKeys::peerCursors && record.value(QStringLiteral("peer_device_id")).toString().isEmpty()))
        return QStringLiteral("receipt or cursor without id");
    // A stored debt receipt must name its customer; a missing or non-string customer_id reads as
    // empty.
    if (key == WebKeys::debtReceipts && record.value(QStringLiteral("customer_id")).toString().isEmpty())
        return QStringLiteral("receipt without customer");
    return {};
}

// Reports the first fault found, in kCollections order and then the drawer, or an empty string.
// The offending record's text is cut to 300 characters, so that, for example, a million-character
// value does not flood the message.
QString storedFault(Shop& shop)
{
    for (const QString& key : kCollections) {
        for (const QJsonValue& value : shop.store().webLoad(key)) {
            if (!value.isObject())
                return key + QStringLiteral(": not a record");
            const QString fault = faultOf(key, value.toObject());
            if (!fault.isEmpty())
                return key + QStringLiteral(": ") + fault + QStringLiteral(" in ") + jsonText(value).left(300);
        }
    }
    // amount_minor is counted in hundredths, so the bound is twice maxAmount in whole units.
    // Writing the test as "not less than the bound" also rejects NaN, since every comparison with
    // NaN is false. A movement without amount_minor reads as 0 and passes.
    for (const QJsonValue& movement : shop.services.cash->getMovements()) {
        const double minor = movement.toObject().value(QStringLiteral("amount_minor")).toDouble();
        if (!(std::fabs(minor) < 2 * BoundaryLimits::maxAmount * 100))
            return QStringLiteral("cash movement out of range");
    }
    return {};
}

// ---- bad shapes ----

QJsonValue nestedArrays(int depth)
{
    // Wraps the string in `depth` single-element arrays. Depth 0 gives the bare string and depth 3
    // gives [[["bottom"]]]. The rows use 1000 to go past any structural depth limit.
    QJsonValue value = QStringLiteral("bottom");
    for (int i = 0; i < depth; ++i)
        value = QJsonArray { value };
    return value;
}

// Filled by initTestCase from the ids its seeding calls return, and read by every data row and
// baseline.
struct SeededIds
{
    QString product; // tracked, 50 in stock
    QString secondProduct; // unknown cost, sold once
    QString customer;
    QString category;
    QString cashSale;
    QString debtSale;
    QString session;
    QString operation;
    QString supplier;
    QString expense; // in cash
    QString reminder; // monthly
    QString returned; // one of the two sold on the debt sale, back into stock
};

// Each of these values is put in turn at every position variantsOf reaches. "NaN" is text, since
// JSON cannot hold a NaN number, and QString() is the empty string. The last three are ids of
// other seeded entities, so a reference of the wrong kind must fail the same way as an unknown
// one.
QList<QJsonValue> badValues(const SeededIds& ids)
{
    return {
        QJsonValue::Null,
        true,
        0,
        -1,
        1e308,
        -1e308,
        QStringLiteral("NaN"),
        QString(),
        QStringLiteral("   "),
        QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
        QStringLiteral("bell\aand\x1b escape"),
        QString(QChar(0xD800)) + QStringLiteral("lone"),
        QString(1'000'000, u'x'),
        nestedArrays(1000),
        QJsonObject {},
        QJsonArray {},
        kUnknownId,
        ids.cashSale, // another entity's id, wherever it goes
        ids.customer,
        ids.product,
    };
}

// Every variant of `base` with one part replaced by a bad value, dropped, or joined by an extra
// field; objects and the first element of arrays are walked down to `depth`.
QList<QJsonValue> variantsOf(const QJsonValue& base, const QList<QJsonValue>& bad, int depth)
{
    // The bad values themselves come first, replacing this part whole. For example, with 20 bad
    // values, {a:1} at depth 3 gives 20 whole replacements, then 20 for a (a number is not
    // walked), one with a dropped and one with zz_extra added: 42 variants.
    QList<QJsonValue> variants = bad;
    // At depth 0, the part is only replaced whole, never walked into.
    if (depth <= 0)
        return variants;
    if (base.isObject()) {
        const QJsonObject object = base.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            for (const QJsonValue& child : variantsOf(it.value(), bad, depth - 1)) {
                QJsonObject changed = object;
                changed.insert(it.key(), child);
                variants.append(changed);
            }
            QJsonObject dropped = object;
            dropped.remove(it.key());
            variants.append(dropped);
        }
        QJsonObject extra = object;
        extra.insert(QStringLiteral("zz_extra"), QStringLiteral("extra"));
        variants.append(extra);
    } else if (base.isArray() && !base.toArray().isEmpty()) {
        for (const QJsonValue& child : variantsOf(base.toArray().first(), bad, depth - 1)) {
            QJsonArray changed = base.toArray();
            changed.replace(0, child);
            variants.append(changed);
        }
    }
    return variants;
}

// The first call passes no arguments at all and the second one trailing argument too many. Then
// every argument position receives each of its variants while the others keep their baseline
// values. With an empty baseline, only those first two calls remain.
Calls badCallsFor(const QJsonArray& baseline, const QList<QJsonValue>& bad)
{
    Calls calls { QJsonArray {} };
    QJsonArray extra = baseline;
    extra.append(QStringLiteral("extra"));
    calls.append(extra);
    for (qsizetype i = 0; i < baseline.size(); ++i) {
        // Depth 3 reaches the argument, its fields, their fields and the fields below those. In
        // sales.createSale, for instance, the argument object leads to the items array, then to
        // its first line, whose fields are then each replaced.
        for (const QJsonValue& variant : variantsOf(baseline.at(i), bad, 3)) {
            QJsonArray args = baseline;
            args.replace(i, variant);
            calls.append(args);
        }
    }
    return calls;
}

// One well-formed call per operation, the starting point of its bad shapes.
QHash<QString, QJsonArray> baselines(const SeededIds& ids)
{
    // Taken once, so that all time arguments in this set of baselines agree with each other.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The session line that saveSession receives, with the seeded product at its seeded prices.
    const QJsonObject line { { QStringLiteral("product_id"), ids.product },
        { QStringLiteral("product_name"), QStringLiteral("Lait") }, { QStringLiteral("quantity"), 2 },
        { QStringLiteral("unit_price"), 60 }, { QStringLiteral("original_unit_price"), 60 },
        { QStringLiteral("cost_price"), 40 }, { QStringLiteral("item_discount"), 0 },
        { QStringLiteral("price_revision"), 1 } };
    // The input shape that prepare and enqueue take, with camelCase keys, while faultOf checks the
    // stored record under entity_type, operation_type and entity_id.
    const QJsonObject operation { { QStringLiteral("entityType"), QStringLiteral("product") },
        { QStringLiteral("entityId"), ids.product }, { QStringLiteral("operationType"), QStringLiteral("update") },
        { QStringLiteral("payload"), QJsonObject { { QStringLiteral("id"), ids.product } } } };
    // A custom report range from the epoch to now, which covers every seeded sale.
    const QJsonObject reportFilter { { QStringLiteral("dateRange"), QStringLiteral("custom") },
        { QStringLiteral("customStartDate"), 0 }, { QStringLiteral("customEndDate"), now } };
    // A minimal full backup whose storage entry holds the categories collection as JSON text of
    // its records. The other sections are empty.
    const QJsonObject fullBackup { { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("full-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("platform"), QStringLiteral("web") }, { QStringLiteral("exportedAt"), now },
        { QStringLiteral("tables"), QJsonObject {} },
        { QStringLiteral("storage"),
            QJsonObject { { WebKeys::categories, QStringLiteral("[{\"id\":\"c9\",\"name\":\"Boissons\"}]") } } },
        { QStringLiteral("images"), QJsonObject {} }, { QStringLiteral("warnings"), QJsonArray {} } };
    // One category and one product, with the product linked to the category by name rather than by
    // id.
    const QJsonObject catalogBackup { { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("catalog-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("categories"),
            QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Boissons") } } } },
        { QStringLiteral("products"),
            QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Jus") },
                { QStringLiteral("category"), QStringLiteral("Boissons") },
                { QStringLiteral("sku"), QStringLiteral("JUS-1") },
                { QStringLiteral("barcode"), QStringLiteral("6130000000029") }, { QStringLiteral("cost_price"), 50 },
                { QStringLiteral("selling_price"), 80 }, { QStringLiteral("discount_price"), 70 },
                { QStringLiteral("stock_quantity"), 12 }, { QStringLiteral("min_stock_alert"), 2 },
                { QStringLiteral("unit"), QStringLiteral("piece") },
                { QStringLiteral("sale_unit"), QStringLiteral("pack") }, { QStringLiteral("sale_unit_factor"), 6 },
                { QStringLiteral("expiry_date"), now }, { QStringLiteral("reminder_days"), 3 } } } } };
    // A header row and one data row, with every cell given as text. The sku matches the seeded
    // product's.
    const QJsonObject spreadsheet { { QStringLiteral("headers"),
                                        QJsonArray { QStringLiteral("sku"), QStringLiteral("adjustment") } },
        { QStringLiteral("rows"), QJsonArray { QJsonArray { QStringLiteral("LAIT-1"), QStringLiteral("-2") } } } };
    // Maps each import field to a column index. The barcode is given as null rather than as an
    // index.
    const QJsonObject stockMapping { { QStringLiteral("sku"), 0 }, { QStringLiteral("adjustment"), 1 },
        { QStringLiteral("barcode"), QJsonValue::Null } };
    // Keys must match the registry's names exactly. Data rows iterate the registry's names, so an
    // entry under any other name is never used, and a missing one is reported by
    // everyOperationHasABaseline. The export writes into the system temporary directory, outside
    // the data directory, so the fingerprint does not see that file. The read names a file that
    // this test never creates. Several baselines delete or close seeded records, so the calls
    // after them in a row run on a changed shop.
    return {
        { QStringLiteral("cash.getMovements"), {} },
        { QStringLiteral("cash.getRecentMovements"), { 5 } },
        { QStringLiteral("cash.getBalance"), {} },
        { QStringLiteral("cash.getBalanceAsOf"), { now } },
        { QStringLiteral("cash.hasOpening"), {} },
        { QStringLiteral("cash.recordDebtCollection"), { ids.customer, 10 } },
        { QStringLiteral("cash.adjust"), { QStringLiteral("add"), 100, QStringLiteral("Fond de caisse") } },
        { QStringLiteral("cash.purgeMovementsPeriod"), { 0, 1 } },
        { QStringLiteral("categories.getAllCategories"), {} },
        { QStringLiteral("categories.getCategoryById"), { ids.category } },
        { QStringLiteral("categories.createCategory"), { QStringLiteral("Boissons") } },
        { QStringLiteral("categories.updateCategory"), { ids.category, QStringLiteral("Épicerie") } },
        { QStringLiteral("categories.deleteCategory"), { ids.category } },
        { QStringLiteral("categories.getCategoriesWithCounts"), {} },
        { QStringLiteral("customers.getAllCustomers"), {} },
        { QStringLiteral("customers.createCustomer"),
            { QJsonObject { { QStringLiteral("name"), QStringLiteral("Samir") },
                { QStringLiteral("phone"), QStringLiteral("0550 12 34 56") },
                { QStringLiteral("note"), QStringLiteral("Voisin\nPaie le vendredi") } } } },
        { QStringLiteral("customers.deleteCustomer"), { ids.customer } },
        { QStringLiteral("customers.resetAllCustomerBalances"), {} },
        { QStringLiteral("customers.getUnpaidDebtSales"), { ids.customer } },
        { QStringLiteral("customers.recordDebtPayment"),
            { ids.customer, 5, QJsonObject { { QStringLiteral("saleId"), ids.debtSale } } } },
        { QStringLiteral("expenses.getAllExpenses"), {} },
        { QStringLiteral("expenses.createExpense"),
            { QJsonObject { { QStringLiteral("title"), QStringLiteral("Loyer") }, { QStringLiteral("amount"), 150 },
                { QStringLiteral("category"), QStringLiteral("RENT") },
                { QStringLiteral("payment_method"), QStringLiteral("CASH") },
                { QStringLiteral("receipt_image_path"), QStringLiteral("recu.jpg") },
                { QStringLiteral("note"), QStringLiteral("Mars") } } } },
        { QStringLiteral("expenses.deleteExpense"), { ids.expense } },
        { QStringLiteral("expenses.purgeExpensesHistory"), {} },
        { QStringLiteral("expenses.getTotalExpenses"), { 0, now } },
        { QStringLiteral("reminders.getAllReminders"), {} },
        { QStringLiteral("reminders.createReminder"),
            { QJsonObject { { QStringLiteral("title"), QStringLiteral("Électricité") },
                { QStringLiteral("amount"), 4200 }, { QStringLiteral("category"), QStringLiteral("ELECTRICITY") },
                { QStringLiteral("recurrence"), QStringLiteral("monthly") }, { QStringLiteral("due_date"), now },
                { QStringLiteral("remind_days_before"), 5 } } } },
        { QStringLiteral("reminders.deleteReminder"), { ids.reminder } },
        { QStringLiteral("reminders.markPaid"), { ids.reminder, QStringLiteral("CARD") } },
        { QStringLiteral("reminders.reminderStatus"),
            { QJsonObject { { QStringLiteral("due_date"), now }, { QStringLiteral("remind_days_before"), 3 } }, now } },
        { QStringLiteral("reminders.nextMonthlyDue"), { now, now } },
        { QStringLiteral("inventory.getProductLogs"), { ids.product } },
        { QStringLiteral("inventory.getAllLogs"), { 10 } },
        { QStringLiteral("inventory.createLog"),
            { QJsonObject { { QStringLiteral("product_id"), ids.product },
                { QStringLiteral("change_type"), QStringLiteral("ADJUSTMENT") },
                { QStringLiteral("quantity_change"), 2 }, { QStringLiteral("reference_id"), QStringLiteral("inv-1") },
                { QStringLiteral("note"), QStringLiteral("Inventaire") } } } },
        { QStringLiteral("inventory.getLowStockProducts"), {} },
        { QStringLiteral("inventory.getOutOfStockProducts"), {} },
        { QStringLiteral("operations.prepare"), { operation } },
        { QStringLiteral("operations.enqueue"), { operation } },
        { QStringLiteral("operations.nextSequence"), {} },
        { QStringLiteral("operations.listPending"), {} },
        { QStringLiteral("operations.getOperation"), { ids.operation } },
        { QStringLiteral("operations.markDelivered"), { ids.operation } },
        { QStringLiteral("operations.recordInboxReceipt"), { kUnknownId, QStringLiteral("peer-device") } },
        { QStringLiteral("operations.listInboxReceipts"), {} },
        { QStringLiteral("operations.upsertPeerCursor"), { QStringLiteral("peer-device"), 3 } },
        { QStringLiteral("operations.getPeerCursors"), {} },
        { QStringLiteral("purchases.getAllSuppliers"), {} },
        { QStringLiteral("purchases.createSupplier"),
            { QJsonObject { { QStringLiteral("name"), QStringLiteral("Distribution El Nour") },
                { QStringLiteral("phone"), QStringLiteral("0550 11 22 33") } } } },
        { QStringLiteral("purchases.deleteSupplier"), { ids.supplier } },
        { QStringLiteral("purchases.getAllPurchases"), {} },
        { QStringLiteral("purchases.createPurchase"),
            { QJsonObject { { QStringLiteral("supplier_id"), ids.supplier },
                { QStringLiteral("notes"), QStringLiteral("Facture 118\nLivrée") },
                { QStringLiteral("items"),
                    QJsonArray { QJsonObject { { QStringLiteral("product_id"), ids.product },
                        { QStringLiteral("quantity"), 10 }, { QStringLiteral("unit_cost_price"), 95 } } } } } } },
        { QStringLiteral("reports.getReportingRange"), { QStringLiteral("custom"), now, now - 1000, now } },
        { QStringLiteral("reports.getPreviousReportingRange"), { QStringLiteral("thisWeek"), now } },
        { QStringLiteral("reports.getSalesReport"), { reportFilter } },
        { QStringLiteral("reports.getProfitReport"), { reportFilter } },
        { QStringLiteral("reports.getTrendReport"), { reportFilter } },
        { QStringLiteral("reports.getPreviousPeriodFigures"), { reportFilter } },
        { QStringLiteral("reports.getRecentSales"), { reportFilter, 5 } },
        { QStringLiteral("reports.getOutstandingDebts"), {} },
        { QStringLiteral("reports.getOfferImpact"), { reportFilter } },
        { QStringLiteral("reports.getProductProfits"), { reportFilter } },
        { QStringLiteral("reports.getInventoryReport"), {} },
        { QStringLiteral("analytics.getDashboardMetrics"),
            { QJsonObject { { QStringLiteral("startDate"), 0 }, { QStringLiteral("endDate"), now } } } },
        { QStringLiteral("backup.createFullBackup"), {} },
        { QStringLiteral("backup.parseFullBackup"), { jsonText(fullBackup) } },
        { QStringLiteral("backup.validateFullBackup"), { fullBackup } },
        { QStringLiteral("backup.adaptFullBackup"), { fullBackup, QStringLiteral("native") } },
        { QStringLiteral("backup.restoreFullBackup"),
            { fullBackup, QJsonObject { { QStringLiteral("allowOverwrite"), true } } } },
        { QStringLiteral("backup.createCatalogBackup"), {} },
        { QStringLiteral("backup.parseCatalogBackup"), { jsonText(catalogBackup) } },
        { QStringLiteral("backup.inspectCatalogBackup"), { jsonText(catalogBackup) } },
        { QStringLiteral("backup.restoreCatalogIncrementally"),
            { catalogBackup, QJsonObject { { QStringLiteral("mode"), QStringLiteral("append") } } } },
        { QStringLiteral("products.createProduct"),
            { QJsonObject { { QStringLiteral("name"), QStringLiteral("Thé vert") },
                  { QStringLiteral("cost_price"), 10 }, { QStringLiteral("selling_price"), 15 },
                  { QStringLiteral("stock_quantity"), 5 },
                  { QStringLiteral("barcode"), QStringLiteral("6130000000012") },
                  { QStringLiteral("sku"), QStringLiteral("THE-1") },
                  { QStringLiteral("unit"), QStringLiteral("piece") }, { QStringLiteral("category_id"), ids.category },
                  { QStringLiteral("min_stock_alert"), 2 }, { QStringLiteral("discount_price"), 12 },
                  { QStringLiteral("stock_tracked"), 1 } },
                QJsonValue::Null } },
        { QStringLiteral("products.updateProduct"),
            { ids.product,
                QJsonObject { { QStringLiteral("name"), QStringLiteral("Lait entier") },
                    { QStringLiteral("cost_price"), 40 }, { QStringLiteral("selling_price"), 60 },
                    { QStringLiteral("stock_quantity"), 9 }, { QStringLiteral("discount_price"), 55 },
                    { QStringLiteral("expiry_date"), now }, { QStringLiteral("is_active"), true },
                    { QStringLiteral("sale_unit"), QStringLiteral("pack") },
                    { QStringLiteral("sale_unit_factor"), 6 } } } },
        { QStringLiteral("products.deleteProduct"), { ids.secondProduct } },
        { QStringLiteral("products.getAllProducts"), {} },
        { QStringLiteral("products.getProductById"), { ids.product } },
        { QStringLiteral("products.getProductByBarcode"), { QStringLiteral("6130000000005") } },
        { QStringLiteral("products.getProductsByBarcode"), { QStringLiteral("6130000000005") } },
        { QStringLiteral("products.getProductBySKU"), { QStringLiteral("LAIT-1") } },
        { QStringLiteral("products.hasBarcodeConflict"), { QStringLiteral("6130000000005"), ids.product } },
        { QStringLiteral("products.searchProducts"), { QStringLiteral("lait") } },
        { QStringLiteral("products.getPhotoDataUri"), { QStringLiteral("photo:sha256:00") } },
        { QStringLiteral("products.clearWebProducts"), {} },
        { QStringLiteral("saleSessions.createSession"),
            { QJsonObject { { QStringLiteral("label"), QStringLiteral("Caisse 1") },
                { QStringLiteral("customer_id"), ids.customer },
                { QStringLiteral("payment_method"), QStringLiteral("CASH") }, { QStringLiteral("cart_discount"), 0 },
                { QStringLiteral("notes"), QStringLiteral("Livraison") } } } },
        { QStringLiteral("saleSessions.getOpenSession"), {} },
        { QStringLiteral("saleSessions.getSession"), { ids.session } },
        { QStringLiteral("saleSessions.listSessions"), {} },
        { QStringLiteral("saleSessions.saveSession"),
            { ids.session,
                QJsonObject { { QStringLiteral("items"), QJsonArray { line } },
                    { QStringLiteral("payment_method"), QStringLiteral("CARD") },
                    { QStringLiteral("cart_discount"), 1 }, { QStringLiteral("notes"), QStringLiteral("Sans sac") },
                    { QStringLiteral("label"), QStringLiteral("Caisse 2") },
                    { QStringLiteral("state"), QStringLiteral("open") },
                    { QStringLiteral("customer_id"), ids.customer } } } },
        { QStringLiteral("saleSessions.closeSession"), { ids.session, ids.cashSale } },
        { QStringLiteral("saleSessions.cancelSession"), { ids.session } },
        { QStringLiteral("sales.createSale"),
            { QJsonObject { { QStringLiteral("items"),
                                QJsonArray { QJsonObject { { QStringLiteral("product_id"), ids.product },
                                    { QStringLiteral("quantity"), 1 }, { QStringLiteral("selling_price"), 60 },
                                    { QStringLiteral("cost_price"), 40 }, { QStringLiteral("item_discount"), 0 },
                                    { QStringLiteral("original_unit_price"), 60 },
                                    { QStringLiteral("product_price_revision"), 1 } } } },
                { QStringLiteral("payment_method"), QStringLiteral("CASH") },
                { QStringLiteral("customer_id"), ids.customer }, { QStringLiteral("notes"), QStringLiteral("Merci") },
                { QStringLiteral("cart_discount"), 0 }, { QStringLiteral("tax_percent"), 0 } } } },
        { QStringLiteral("sales.deleteSale"), { ids.cashSale } },
        { QStringLiteral("sales.purgeSalesHistory"), {} },
        { QStringLiteral("sales.purgeSalesPeriod"), { 0, 1 } },
        { QStringLiteral("sales.getFirstSaleAt"), {} },
        { QStringLiteral("sales.getAllSales"), { 10 } },
        { QStringLiteral("sales.getSaleById"), { ids.cashSale } },
        { QStringLiteral("sales.getSaleItems"), { ids.cashSale } },
        { QStringLiteral("sales.getAllSaleIds"), {} },
        { QStringLiteral("sales.saleAmounts"),
            { QJsonArray { QJsonObject { { QStringLiteral("quantity"), 1 }, { QStringLiteral("unit_price"), 10 } } }, 0,
                0, 0 } },
        { QStringLiteral("sales.correctUnknownCostProfits"), {} },
        { QStringLiteral("sales.recalculateProductCostHistory"), { ids.secondProduct, 12 } },
        { QStringLiteral("returns.getAllReturns"), {} },
        { QStringLiteral("returns.getReturnsBySale"), { ids.debtSale } },
        { QStringLiteral("returns.createReturn"),
            { QJsonObject { { QStringLiteral("sale_id"), ids.cashSale }, { QStringLiteral("product_id"), ids.product },
                { QStringLiteral("quantity"), 1 }, { QStringLiteral("return_type"), QStringLiteral("REFUNDED") },
                { QStringLiteral("reason"), QStringLiteral("Date proche\nEmballage ouvert") } } } },
        { QStringLiteral("returns.deleteReturn"), { ids.returned } },
        { QStringLiteral("spreadsheets.build"), { QStringLiteral("products") } },
        { QStringLiteral("spreadsheets.exportFile"),
            { QStringLiteral("customers"), QStringLiteral("csv"),
                QDir::temp().filePath(QStringLiteral("tillvane-boundary-export.csv")) } },
        { QStringLiteral("spreadsheets.readFile"),
            { QDir::temp().filePath(QStringLiteral("tillvane-boundary-missing.csv")) } },
        { QStringLiteral("spreadsheets.toCsv"), { spreadsheet } },
        { QStringLiteral("spreadsheets.parseCsv"), { QStringLiteral("name,phone\r\nSamir,0550") } },
        { QStringLiteral("spreadsheets.parseNumberCell"), { QStringLiteral("1 234,50") } },
        { QStringLiteral("spreadsheets.normalizeHeader"), { QStringLiteral("Prix Achat") } },
        { QStringLiteral("spreadsheets.autoMap"),
            { QJsonArray { QStringLiteral("Nom"), QStringLiteral("Tel") }, QStringLiteral("customers") } },
        { QStringLiteral("spreadsheets.missingRequiredFields"), { QStringLiteral("stock"), stockMapping } },
        { QStringLiteral("spreadsheets.validateImport"), { QStringLiteral("stock"), spreadsheet, stockMapping } },
        { QStringLiteral("spreadsheets.commitImport"),
            { QJsonObject { { QStringLiteral("dataset"), QStringLiteral("stock") },
                { QStringLiteral("valid"),
                    QJsonArray { QJsonObject { { QStringLiteral("row"), 2 },
                        { QStringLiteral("record"),
                            QJsonObject { { QStringLiteral("product_id"), ids.product },
                                { QStringLiteral("adjustment"), -3 },
                                { QStringLiteral("note"), QStringLiteral("Casse") } } } } } } } } },
    };
}

} // namespace

// QtTest runs initTestCase before any data function, so m_ids and m_template are ready when the
// rows are built.
class TestServiceBoundary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCallRefusesOrStoresSensibly_data();
    void everyCallRefusesOrStoresSensibly();
    void marksAndPairsAreStoredAsGiven();
    void everyOperationHasABaseline();

private:
    // Created inside initTestCase, so that the template directory lives for the whole run and
    // every row copies the same files.
    std::unique_ptr<TestDataDir> m_template;
    // The ids of the seeded records, shared by the row data and the baselines.
    SeededIds m_ids;
};

// Seeds one record of each kind the operations refer to, through the same registry calls the rows
// use. Then it checks that the seeded shop passes storedFault.
void TestServiceBoundary::initTestCase()
{
    // The repositories log each refusal; thousands of them would bury the report.
    QLoggingCategory::setFilterRules(QStringLiteral("tillvane.*=false"));
    // The template directory outlives this function, while the shop opened on it does not.
    m_template = std::make_unique<TestDataDir>();
    // The seeding shop closes when this function returns, before any row copies the template.
    Shop shop(m_template->path());
    // The create calls used here return the new record's id as a JSON string.
    const auto text = [](const QJsonValue& value) { return value.toString(); };
    m_ids.category = text(shop.call(QStringLiteral("categories.createCategory"), { QStringLiteral("Laitages") }));
    m_ids.product = text(shop.call(QStringLiteral("products.createProduct"),
        { QJsonObject { { QStringLiteral("name"), QStringLiteral("Lait") }, { QStringLiteral("cost_price"), 40 },
            { QStringLiteral("selling_price"), 60 }, { QStringLiteral("stock_quantity"), 50 },
            { QStringLiteral("barcode"), QStringLiteral("6130000000005") },
            { QStringLiteral("sku"), QStringLiteral("LAIT-1") },
            { QStringLiteral("category_id"), m_ids.category } } }));
    // Cost 0 with allow_missing_cost gives a product of unknown cost, which the cost-correction
    // and cost-history baselines work on.
    m_ids.secondProduct = text(shop.call(QStringLiteral("products.createProduct"),
        { QJsonObject { { QStringLiteral("name"), QStringLiteral("Pain") }, { QStringLiteral("cost_price"), 0 },
            { QStringLiteral("allow_missing_cost"), true }, { QStringLiteral("selling_price"), 15 },
            { QStringLiteral("stock_quantity"), 20 } } }));
    m_ids.supplier = text(shop.call(QStringLiteral("purchases.createSupplier"),
        { QJsonObject { { QStringLiteral("name"), QStringLiteral("Grossiste Amal") } } }));
    m_ids.customer = text(shop.call(QStringLiteral("customers.createCustomer"),
        { QJsonObject { { QStringLiteral("name"), QStringLiteral("Amine") } } }));
    // Opens the drawer with 1000 and an empty reason, so the cash baselines start from a drawer
    // that already has movements.
    shop.call(QStringLiteral("cash.adjust"), { QStringLiteral("opening"), 1000, QString() });
    // Each seeded sale is two units at 60 with cost 40, for the seeded customer.
    const auto sale = [&](const QString& productId, const QString& method) {
        return text(shop.call(QStringLiteral("sales.createSale"),
            { QJsonObject { { QStringLiteral("items"),
                                QJsonArray { QJsonObject { { QStringLiteral("product_id"), productId },
                                    { QStringLiteral("quantity"), 2 }, { QStringLiteral("selling_price"), 60 },
                                    { QStringLiteral("cost_price"), 40 } } } },
                { QStringLiteral("payment_method"), method }, { QStringLiteral("customer_id"), m_ids.customer } } }));
    };
    // The cash sale holds two units of the tracked product, so a named return of 3 exceeds what
    // was sold.
    m_ids.cashSale = sale(m_ids.product, PaymentMethods::Cash);
    // The debt sale is on the second product, which the later return and returns.getReturnsBySale
    // refer to.
    m_ids.debtSale = sale(m_ids.secondProduct, PaymentMethods::Debt);
    // createSession with no arguments returns the session object, not a bare id.
    m_ids.session
        = shop.call(QStringLiteral("saleSessions.createSession"), {}).toObject().value(QStringLiteral("id")).toString();
    // The sales must have queued outbox operations. If none exist, QVERIFY ends initTestCase and
    // the whole run fails, since the operation baselines need a real operation id.
    const QJsonArray pending = shop.call(QStringLiteral("operations.listPending"), {}).toArray();
    QVERIFY(!pending.isEmpty());
    m_ids.operation = pending.first().toObject().value(QStringLiteral("operation_id")).toString();
    // Leaves a cursor for peer-device in the template, so the cursor baseline updates a stored
    // record.
    shop.call(QStringLiteral("operations.upsertPeerCursor"), { QStringLiteral("peer-device"), 2 });
    m_ids.expense = text(shop.call(QStringLiteral("expenses.createExpense"),
        { QJsonObject { { QStringLiteral("title"), QStringLiteral("Loyer") }, { QStringLiteral("amount"), 100 } } }));
    m_ids.reminder = text(shop.call(QStringLiteral("reminders.createReminder"),
        { QJsonObject { { QStringLiteral("title"), QStringLiteral("Internet") }, { QStringLiteral("amount"), 30 },
            { QStringLiteral("recurrence"), QStringLiteral("monthly") },
            { QStringLiteral("due_date"), QDateTime::currentMSecsSinceEpoch() } } }));
    // Returns one of the two units of the debt sale to stock. Its id is the baseline for
    // returns.deleteReturn.
    m_ids.returned = text(shop.call(QStringLiteral("returns.createReturn"),
        { QJsonObject { { QStringLiteral("sale_id"), m_ids.debtSale },
            { QStringLiteral("product_id"), m_ids.secondProduct }, { QStringLiteral("quantity"), 1 },
            { QStringLiteral("return_type"), QStringLiteral("STOCK") } } }));
    // The template itself must pass the storage checks; otherwise a fault found after any call
    // could come from seeding.
    QCOMPARE(storedFault(shop), QString());
}

void TestServiceBoundary::everyCallRefusesOrStoresSensibly_data()
{
    // The operation is run once for each array in the calls column, in order, on the same shop
    // copy.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Calls>("calls");
    // The refusal a named case must meet; empty for the generated shapes, which may also succeed.
    QTest::addColumn<QString>("expected");

    // Built once and shared, so each shapes row carries its full list of calls.
    const QList<QJsonValue> bad = badValues(m_ids);
    const QHash<QString, QJsonArray> base = baselines(m_ids);
    // One shapes row per registered operation, generated from its baseline.
    for (const QString& name : ServiceOperationRegistry::standard().names())
        QTest::newRow(qPrintable(QStringLiteral("shapes: ") + name))
            << name << badCallsFor(base.value(name), bad) << QString();

    // A named row carries a single call and the refusal that call must produce.
    const auto row = [](const char* label, const QString& operation, const QJsonArray& args, const char* expected) {
        QTest::newRow(label) << operation << Calls { args } << QString::fromLatin1(expected);
    };
    // A minimal valid product with one field set or overridden, so that a refusal can only come
    // from that field.
    const auto product = [](const QString& field, const QJsonValue& value) {
        QJsonObject input { { QStringLiteral("name"), QStringLiteral("Thé") }, { QStringLiteral("cost_price"), 10 },
            { QStringLiteral("selling_price"), 15 } };
        input.insert(field, value);
        return input;
    };
    // A valid stock movement for the seeded product. Passing QJsonValue::Undefined removes the
    // field instead of setting it.
    const auto movement = [this](const QString& field, const QJsonValue& value) {
        QJsonObject input { { QStringLiteral("product_id"), m_ids.product },
            { QStringLiteral("change_type"), QStringLiteral("ADJUSTMENT") }, { QStringLiteral("quantity_change"), 1 } };
        if (value.isUndefined())
            input.remove(field);
        else
            input.insert(field, value);
        return input;
    };
    // A valid sale line, so the payment and note rows fail only on what they set.
    const QJsonObject saleLine { { QStringLiteral("product_id"), m_ids.product }, { QStringLiteral("quantity"), 1 },
        { QStringLiteral("selling_price"), 60 } };
    const QString createProduct = QStringLiteral("products.createProduct");
    const QString updateProduct = QStringLiteral("products.updateProduct");
    const QString createLog = QStringLiteral("inventory.createLog");
    const QString collect = QStringLiteral("cash.recordDebtCollection");
    const QString closeSession = QStringLiteral("saleSessions.closeSession");
    const QString enqueue = QStringLiteral("operations.enqueue");

    row("amount: product cost of 1e308", createProduct, { product(QStringLiteral("cost_price"), 1e308) },
        "input.amountTooLarge");
    row("amount: selling price of 1e308 on update", updateProduct,
        { m_ids.product, QJsonObject { { QStringLiteral("selling_price"), 1e308 } } }, "input.amountTooLarge");
    row("quantity: stock of 1e308 on create", createProduct, { product(QStringLiteral("stock_quantity"), 1e308) },
        "input.quantityTooLarge");
    // A negative stock this large is refused under its own key, not under input.quantityTooLarge.
    row("quantity: stock of -1e308 on update", updateProduct,
        { m_ids.product, QJsonObject { { QStringLiteral("stock_quantity"), -1e308 } } }, "message344");
    row("quantity: stock movement of 1e308", createLog, { movement(QStringLiteral("quantity_change"), 1e308) },
        "input.quantityTooLarge");
    // Added to the 50 already in stock, a change of exactly maxQuantity would take the stock to
    // maxQuantity + 50, past the limit. Hence the refusal even though the change alone is within
    // range.
    row("quantity: stock movement taking the stock past the limit", createLog,
        { movement(QStringLiteral("quantity_change"), BoundaryLimits::maxQuantity) }, "input.quantityTooLarge");
    // A quantity given as text is refused, not converted to a number.
    row("quantity: stock movement given as text", createLog,
        { movement(QStringLiteral("quantity_change"), QStringLiteral("5")) }, "inventory.quantityInvalid");
    row("reference: debt collected for an unknown customer", collect, { kUnknownId, 10 }, "cash.customerUnknown");
    row("reference: debt collected for no customer", collect, { QString(), 10 }, "cash.customerUnknown");
    // A real id of the wrong kind must be refused just as an unknown id is.
    row("reference: debt collected for a product's id", collect, { m_ids.product, 10 }, "cash.customerUnknown");
    row("reference: session closed by an unknown sale", closeSession, { m_ids.session, kUnknownId },
        "session.saleUnknown");
    row("reference: session closed by no sale", closeSession, { m_ids.session, QString() }, "session.saleUnknown");
    row("reference: stock movement without a product", createLog,
        { movement(QStringLiteral("product_id"), QJsonValue::Undefined) }, "message299");
    // The change type must be one of the known choices, whatever its JSON type: text, number, null
    // or array.
    row("choice: stock change type x", createLog, { movement(QStringLiteral("change_type"), QStringLiteral("x")) },
        "input.unknownChoice");
    row("choice: stock change type -1", createLog, { movement(QStringLiteral("change_type"), -1) },
        "input.unknownChoice");
    row("choice: stock change type null", createLog, { movement(QStringLiteral("change_type"), QJsonValue::Null) },
        "input.unknownChoice");
    row("choice: stock change type []", createLog, { movement(QStringLiteral("change_type"), QJsonArray {}) },
        "input.unknownChoice");
    row("choice: sale paid by x", QStringLiteral("sales.createSale"),
        { QJsonObject { { QStringLiteral("items"), QJsonArray { saleLine } },
            { QStringLiteral("payment_method"), QStringLiteral("x") } } },
        "sale.invalidPaymentMethod");
    row("choice: session state x", QStringLiteral("saleSessions.saveSession"),
        { m_ids.session, QJsonObject { { QStringLiteral("state"), QStringLiteral("x") } } }, "input.unknownChoice");
    const QString withNul = QStringLiteral("Th") + QChar(u'\0') + QStringLiteral("é");
    row("text: NUL in a product name", createProduct, { product(QStringLiteral("name"), withNul) },
        "input.textInvalid");
    row("text: escape character in sale notes", QStringLiteral("sales.createSale"),
        { QJsonObject { { QStringLiteral("items"), QJsonArray { saleLine } },
            { QStringLiteral("notes"), QStringLiteral("livr\x1b[2Jé") } } },
        "input.textInvalid");
    row("text: NUL in a cash reason", QStringLiteral("cash.adjust"), { QStringLiteral("add"), 5, withNul },
        "input.textInvalid");
    // The text goes in createProduct's second argument, the photo path, not in a product field.
    row("text: NUL in a photo path", createProduct, { product(QStringLiteral("name"), QStringLiteral("Thé")), withNul },
        "input.textInvalid");
    // A control character in a package name inside pricing_rules is refused under the pricing key
    // rather than the text key.
    row("text: bell in a package name", createProduct,
        { product(QStringLiteral("pricing_rules"),
            QJsonObject { { QStringLiteral("packages"),
                QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Pack\a") },
                    { QStringLiteral("factor"), 6 }, { QStringLiteral("price"), 80 } } } } }) },
        "pricing.invalid");
    row("text: category name of 120,000 characters", QStringLiteral("categories.createCategory"),
        { QString(120'000, u'c') }, "input.textTooLong");
    row("text: lone surrogate in a customer name", QStringLiteral("customers.createCustomer"),
        { QJsonObject { { QStringLiteral("name"), QStringLiteral("Amine") + QChar(0xDC00) } } }, "input.textInvalid");
    // A name that passes every other check still may not hold a line break.
    row("text: line break in a product name", updateProduct,
        { m_ids.product, QJsonObject { { QStringLiteral("name"), QStringLiteral("Lait\nentier") } } },
        "input.textInvalid");
    // Depth is refused before the lines are read as lines.
    row("structure: session lines nested 1,000 deep", QStringLiteral("saleSessions.saveSession"),
        { m_ids.session, QJsonObject { { QStringLiteral("items"), nestedArrays(1000) } } }, "input.structureTooDeep");
    // An outbox operation without entityType or entityId is refused as a whole.
    row("structure: outbox record without its entity", enqueue,
        { QJsonObject { { QStringLiteral("operationType"), QStringLiteral("create") },
            { QStringLiteral("payload"), QJsonObject {} } } },
        "sync.operationInvalid");
    row("structure: outbox record with a text payload", enqueue,
        { QJsonObject { { QStringLiteral("entityType"), QStringLiteral("product") },
            { QStringLiteral("entityId"), m_ids.product },
            { QStringLiteral("operationType"), QStringLiteral("update") },
            { QStringLiteral("payload"), QStringLiteral("x") } } },
        "sync.operationInvalid");
    row("structure: inbox receipt without operation id", QStringLiteral("operations.recordInboxReceipt"),
        { QString(), QStringLiteral("peer-device") }, "sync.operationInvalid");
    row("structure: peer cursor without a device", QStringLiteral("operations.upsertPeerCursor"), { QString(), 3 },
        "sync.operationInvalid");
    // A purchase of one line of the seeded product, with the quantity and unit cost given.
    const auto purchase = [this](double quantity, double cost) {
        return QJsonArray { QJsonObject { { QStringLiteral("items"),
            QJsonArray { QJsonObject { { QStringLiteral("product_id"), m_ids.product },
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("unit_cost_price"), cost } } } } } };
    };
    const QString createPurchase = QStringLiteral("purchases.createPurchase");
    row("amount: purchase cost of 1e308", createPurchase, purchase(1, 1e308), "input.amountTooLarge");
    // Quantity and unit cost of 1e9 each make a line total of 1e18, which is refused as an amount
    // even though each number is given separately.
    row("amount: purchase line beyond hundredths", createPurchase, purchase(1e9, 1e9), "input.amountTooLarge");
    row("quantity: purchase of 1e308", createPurchase, purchase(1e308, 1), "input.quantityTooLarge");
    // The purchase record is written before the stock is found too large: nothing of it stays.
    row("quantity: purchase taking the stock past the limit", createPurchase, purchase(BoundaryLimits::maxQuantity, 1),
        "input.quantityTooLarge");
    row("text: NUL in purchase notes", createPurchase,
        { QJsonObject { { QStringLiteral("notes"), withNul },
            { QStringLiteral("items"), purchase(1, 1).first().toObject().value(QStringLiteral("items")) } } },
        "input.textInvalid");
    row("text: supplier name of 120,000 characters", QStringLiteral("purchases.createSupplier"),
        { QJsonObject { { QStringLiteral("name"), QString(120'000, u's') } } }, "input.textTooLong");
    // A purge bound that is not a usable time is a usage error, not a keyed refusal.
    row("time: purge up to 1e308", QStringLiteral("cash.purgeMovementsPeriod"), { 0, 1e308 }, "usage");
    const QString salesReport = QStringLiteral("reports.getSalesReport");
    const auto custom = [](const QJsonValue& start, const QJsonValue& end) {
        return QJsonArray { QJsonObject { { QStringLiteral("dateRange"), QStringLiteral("custom") },
            { QStringLiteral("customStartDate"), start }, { QStringLiteral("customEndDate"), end } } };
    };
    // Bounds past year 9999 would ask the trend for millions of buckets.
    row("time: report up to 1e308", QStringLiteral("reports.getTrendReport"), custom(0, 1e308),
        "Invalid reporting range");
    // A start of -1 lies before the epoch and is refused like an inverted range.
    row("time: report from before 1970", salesReport, custom(-1, 10), "Invalid reporting range");
    row("time: report ending before it starts", salesReport, custom(10, 9), "Invalid reporting range");
    row("choice: report period x", salesReport,
        { QJsonObject { { QStringLiteral("dateRange"), QStringLiteral("x") } } }, "Invalid reporting range");
    row("time: dashboard up to 1e308", QStringLiteral("analytics.getDashboardMetrics"),
        { QJsonObject { { QStringLiteral("startDate"), 0 }, { QStringLiteral("endDate"), 1e308 } } },
        "Invalid reporting range");
    // An expense paid in cash is refused by the cash side once its amount cannot be kept in
    // hundredths.
    row("amount: cash expense beyond hundredths", QStringLiteral("expenses.createExpense"),
        { QJsonObject { { QStringLiteral("title"), QStringLiteral("Loyer") }, { QStringLiteral("amount"), 1e300 } } },
        "cash.invalid");
    // DEBT is a payment method for sales but not one of the choices an expense accepts.
    row("choice: expense paid by DEBT", QStringLiteral("expenses.createExpense"),
        { QJsonObject { { QStringLiteral("title"), QStringLiteral("Loyer") }, { QStringLiteral("amount"), 5 },
            { QStringLiteral("payment_method"), QStringLiteral("DEBT") } } },
        "input.unknownChoice");
    row("reference: paying an unknown reminder", QStringLiteral("reminders.markPaid"), { kUnknownId }, "message022");
    const auto giveBack = [this](const QJsonValue& quantity, const QJsonValue& type) {
        return QJsonArray { QJsonObject { { QStringLiteral("sale_id"), m_ids.cashSale },
            { QStringLiteral("product_id"), m_ids.product }, { QStringLiteral("quantity"), quantity },
            { QStringLiteral("return_type"), type } } };
    };
    const QString createReturn = QStringLiteral("returns.createReturn");
    const QString refunded = QStringLiteral("REFUNDED");
    // A zero, a tiny fraction and a quantity given as text all meet the same refusal.
    row("quantity: return of 0", createReturn, giveBack(0, refunded), "message442");
    row("quantity: return of a billionth", createReturn, giveBack(1e-9, refunded), "message442");
    row("quantity: return given as text", createReturn, giveBack(QStringLiteral("1"), refunded), "message442");
    // The cash sale holds two units, so 3 cannot be matched to its sale item.
    row("quantity: return of more than was sold", createReturn, giveBack(3, refunded), "error.saleItem");
    // A quantity of 1e308 fails on the sale item, not on a range key.
    row("quantity: return of 1e308", createReturn, giveBack(1e308, refunded), "error.saleItem");
    row("reference: return of a product the sale does not hold", createReturn,
        { QJsonObject { { QStringLiteral("sale_id"), m_ids.cashSale },
            { QStringLiteral("product_id"), m_ids.secondProduct }, { QStringLiteral("quantity"), 1 },
            { QStringLiteral("return_type"), refunded } } },
        "error.saleItem");
    row("choice: return kind x", createReturn, giveBack(1, QStringLiteral("x")), "message022");
    // Return kinds are matched case-sensitively: lower-case stock is refused like x.
    row("choice: return kind in lower case", createReturn, giveBack(1, QStringLiteral("stock")), "message022");
    row("text: NUL in a return reason", createReturn,
        { QJsonObject { { QStringLiteral("sale_id"), m_ids.cashSale }, { QStringLiteral("product_id"), m_ids.product },
            { QStringLiteral("quantity"), 1 }, { QStringLiteral("return_type"), refunded },
            { QStringLiteral("reason"), withNul } } },
        "input.textInvalid");
    // 1e15 milliseconds is about 31,700 years after 1970, well past year 9999.
    row("time: next monthly due after year 9999", QStringLiteral("reminders.nextMonthlyDue"), { 1e15, 0 },
        "product.expiryInvalid");
}

// Runs a row's calls in order on one fresh shop copy, so a success earlier in the row changes what
// later calls see.
void TestServiceBoundary::everyCallRefusesOrStoresSensibly()
{
    QFETCH(QString, operation);
    QFETCH(Calls, calls);
    QFETCH(QString, expected);

    // The copy is discarded when the row ends, so no row changes the template or another row's
    // shop.
    ShopCopy copy(m_template->path());
    Shop& shop = *copy.shop;
    // The reference the next call is compared with; it moves on only when a success changes the
    // shop.
    QString before = shop.fingerprint();
    for (const QJsonArray& args : std::as_const(calls)) {
        const QString shown = jsonText(args).left(200);
        const Outcome outcome = outcomeOf(shop, operation, args);
        // Any failure that is not a refusal ends the row, and the message shows the first 200
        // characters of the arguments.
        QVERIFY2(outcome.unexpected.isEmpty(), qPrintable(outcome.unexpected + QStringLiteral(" for ") + shown));
        const QString after = shop.fingerprint();
        // A refused call must leave every collection and the drawer exactly as it found them,
        // including any partial write such as the purchase record in the named rows.
        if (outcome.refused) {
            QVERIFY2(after == before, qPrintable(outcome.refusal + QStringLiteral(" changed the shop for ") + shown));
        } else if (after != before) {
            const QString fault = storedFault(shop);
            QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(" stored for ") + shown));
            before = after;
        }
        // Named rows only. A call that succeeds has an empty refusal, so it fails this comparison
        // too.
        if (!expected.isEmpty())
            QCOMPARE(outcome.refusal, expected);
    }
}

// Valid Unicode is stored as given: right-to-left marks, isolates and characters outside the
// Basic Multilingual Plane (a surrogate pair) are not control characters.
void TestServiceBoundary::marksAndPairsAreStoredAsGiven()
{
    // A fresh copy, so the records created here do not reach any other test.
    ShopCopy copy(m_template->path());
    Shop& shop = *copy.shop;
    // Directional marks, isolates and a character outside the Basic Multilingual Plane, which
    // QString holds as a surrogate pair.
    const QString name = QStringLiteral("\u200Fحليب \u2067Candia\u2069 \u200E") + QString::fromUtf8("\xF0\x9F\xA5\x9B");
    // A note with a tab, an inner line break and a trailing CRLF, which trimming removes.
    const QString note = QStringLiteral("سطر أول\nسطر\tثانٍ\r\n");
    const QString customerId
        = shop.call(QStringLiteral("customers.createCustomer"),
                  { QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("note"), note } } })
              .toString();
    // A product at the edge of the ranges: prices with hundredths and a stock of 1e9 must both be
    // accepted and read back unchanged.
    const QString productId
        = shop.call(QStringLiteral("products.createProduct"),
                  { QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("cost_price"), 9999999999.99 },
                      { QStringLiteral("selling_price"), 9999999999.99 }, { QStringLiteral("stock_quantity"), 1e9 } } })
              .toString();

    const QJsonObject product = shop.call(QStringLiteral("products.getProductById"), { productId }).toObject();
    QCOMPARE(product.value(QStringLiteral("name")).toString(), name);
    // Compared exactly, so the stock must not be rounded or clamped on the way in or out.
    QCOMPARE(product.value(QStringLiteral("stock_quantity")).toDouble(), 1e9);
    QJsonObject customer;
    // Searches the list by id. If the customer is not found, the empty object fails the
    // comparisons below.
    for (const QJsonValue& value : shop.call(QStringLiteral("customers.getAllCustomers"), {}).toArray()) {
        if (value.toObject().value(QStringLiteral("id")).toString() == customerId)
            customer = value.toObject();
    }
    QCOMPARE(customer.value(QStringLiteral("name")).toString(), name);
    // Trimmed as every note is; the line breaks inside stay.
    QCOMPARE(customer.value(QStringLiteral("note")).toString(), note.trimmed());
    // The accepted edge values must also pass the checks on stored records.
    QCOMPARE(storedFault(shop), QString());

    // One step past each limit is refused.
    const auto refusal
        = [&](const QString& operation, const QJsonArray& args) { return outcomeOf(shop, operation, args).refusal; };
    // A selling price of exactly maxAmount is refused, so maxAmount itself lies outside the
    // accepted range.
    QCOMPARE(
        refusal(QStringLiteral("products.createProduct"),
            { QJsonObject { { QStringLiteral("name"), QStringLiteral("Sucre") }, { QStringLiteral("cost_price"), 1 },
                { QStringLiteral("selling_price"), BoundaryLimits::maxAmount } } }),
        QStringLiteral("input.amountTooLarge"));
    // One unit over the stock that was just accepted is refused.
    QCOMPARE(refusal(QStringLiteral("products.updateProduct"),
                 { productId, QJsonObject { { QStringLiteral("stock_quantity"), 1e9 + 1 } } }),
        QStringLiteral("input.quantityTooLarge"));
    // maxNameLength + 1 characters are refused while maxNameLength characters succeed (an empty
    // refusal), which pins the limit to exactly maxNameLength.
    QCOMPARE(refusal(QStringLiteral("categories.createCategory"), { QString(BoundaryLimits::maxNameLength + 1, u'c') }),
        QStringLiteral("input.textTooLong"));
    QCOMPARE(refusal(QStringLiteral("categories.createCategory"), { QString(BoundaryLimits::maxNameLength, u'c') }),
        QString());
}

// A new operation needs a baseline here, or its bad shapes would never be tried.
void TestServiceBoundary::everyOperationHasABaseline()
{
    // Built with the same seeded ids, so every registry name can be looked up in it.
    const QHash<QString, QJsonArray> base = baselines(m_ids);
    QStringList missing;
    for (const QString& name : ServiceOperationRegistry::standard().names()) {
        if (!base.contains(name))
            missing << name;
    }
    // Lists every registered operation that has no baseline. Without one, its shapes row would try
    // only the empty call and the call with one extra argument.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestServiceBoundary)
#include "tst_service_boundary.moc"
