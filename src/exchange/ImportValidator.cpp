/*
 * Checks each data row of a table for one dataset by picking a per-dataset check closure and
 * running it row by row. Each closure reads cells through an ImportRowReader, which collects the
 * row's faults, and adds a clean row to valid or skipped; the faults are then copied into issues.
 * The closures keep shared state for one validate call (a product finder, codes met, known
 * customers, stock so far), so later rows see what earlier rows did. Nothing is written; the
 * records built here are the ones a commit later writes.
 */
#include "exchange/ImportValidator.h"

#include "app/AppConstants.h"
#include "app/CodeError.h"
#include "exchange/ImportProductFinder.h"
#include "exchange/ImportRowReader.h"
#include "exchange/SpreadsheetCells.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/products/services/ProductRecordBoundary.h"
#include "features/products/services/ProductsRepository.h"
#include "services/BoundaryLimits.h"
#include "services/TextBoundary.h"

#include <QSet>

#include <memory>
#include <variant>

namespace {

using Sign = ImportRowReader::Sign;

// Each name is both the mapped column read from the row and the key in the built record.
const QString kRowName = QStringLiteral("name");
const QString kRowBarcode = QStringLiteral("barcode");
const QString kRowSku = QStringLiteral("sku");
const QString kRowCost = QStringLiteral("cost_price");
const QString kRowSelling = QStringLiteral("selling_price");
const QString kRowDiscount = QStringLiteral("discount_price");
const QString kRowNote = QStringLiteral("note");
const QString kRowProductId = QStringLiteral("product_id");

// An empty cell leaves the field out of the record instead of storing an empty string.
void insertTextWhenGiven(QJsonObject& record, const QString& field, const QString& text)
{
    if (!text.isEmpty())
        record.insert(field, text);
}

// An empty discount is no discount; any other must be a number from 0 up to below the price.
std::optional<double> readDiscountCell(ImportRowReader& row, const std::optional<double>& sellingPrice)
{
    const QString cell = row.text(kRowDiscount);
    if (cell.isEmpty())
        return std::nullopt;
    const std::optional<double> discount = SpreadsheetCells::parseNumberCell(cell);
    // Example: a price of 10 with a discount of 10 fails and 9.99 passes. When the selling price
    // is missing or invalid, only the sign of the discount is checked.
    if (!discount || *discount < 0 || (sellingPrice && *discount >= *sellingPrice)) {
        row.fail(QStringLiteral("io.err.discount"), {});
        return std::nullopt;
    }
    return discount;
}

// Barcodes and SKUs met in earlier rows, valid or not.
struct FileCodesSeen
{
    QSet<QString> barcodes;
    QSet<QString> skus;

    // A repeated code fails only the later row; the first row that held it keeps its result.
    void note(ImportRowReader& row, const QString& field, const QString& code, QSet<QString>& seen)
    {
        if (code.isEmpty())
            return;
        if (seen.contains(code))
            row.failField(QStringLiteral("io.err.dupFile"), field);
        else
            seen.insert(code);
    }
};

// The finder answers either the matched product or a message key; a key becomes the row's fault
// and no product is returned.
std::optional<QJsonObject> identifyRowProduct(ImportRowReader& row, ImportProductFinder& finder)
{
    const std::variant<QJsonObject, QString> found
        = finder.find(row.text(kRowBarcode), row.text(kRowSku), row.text(kRowName));
    if (const QString* fault = std::get_if<QString>(&found)) {
        row.fail(*fault, {});
        return std::nullopt;
    }
    return std::get<QJsonObject>(found);
}

} // namespace

ImportValidator::ImportValidator(ProductsRepository& products, CustomersRepository& customers)
    : m_products(products)
    , m_customers(customers)
{
}

ImportValidation ImportValidator::validate(const QString& dataset, const SpreadsheetTable& table,
    const ImportFields::ColumnMapping& mapping, const ImportProgress& progress)
{
    // Called for its failure on a blocked or unknown dataset; any other importable name besides
    // the four tested below is checked as stock.
    ImportFields::assertImportable(dataset);
    RowCheck check;
    if (dataset == QLatin1String("products"))
        check = productsCheck();
    else if (dataset == QLatin1String("prices"))
        check = pricesCheck();
    else if (dataset == QLatin1String("customers"))
        check = customersCheck();
    else if (dataset == QLatin1String("expenses"))
        check = expensesCheck();
    else
        check = stockCheck();

    ImportValidation result;
    result.dataset = dataset;
    const qsizetype total = table.rows.size();
    // Data row index 0 is sheet row 2, index 4 is sheet row 6.
    for (qsizetype index = 0; index < total; ++index) {
        // The header is the file's first row.
        ImportRowReader row(int(index) + 2, table.rows.at(index), mapping);
        check(row, result);
        // Every check adds to valid or skipped only when the row has no issues, so a row lands in
        // exactly one of the three lists or in none.
        result.issues.append(row.issues());
        // Progress gets rows done and the total after each row; a false answer throws away the
        // partial result.
        if (progress && !progress(index + 1, total))
            throw CodeError(QStringLiteral("import.stopped"));
    }
    return result;
}

ImportValidator::RowCheck ImportValidator::productsCheck()
{
    // Finder and code sets sit in shared_ptrs so the closure stays copyable as a std::function
    // while all copies share one state across rows.
    return [finder = std::make_shared<ImportProductFinder>(m_products), codes = std::make_shared<FileCodesSeen>()](
               ImportRowReader& row, ImportValidation& result) {
        const QString name = row.text(kRowName);
        if (name.isEmpty())
            row.failField(QStringLiteral("io.err.required"), kRowName);
        // The catalogue refuses a cost or price of 0, so the file is told now rather than
        // stopping half-way through the writing.
        const std::optional<double> cost = row.number(kRowCost, Sign::AboveZero);
        const std::optional<double> selling = row.number(kRowSelling, Sign::AboveZero);
        const std::optional<double> stock = row.integer(QStringLiteral("stock_quantity"));
        const QString alertField = QStringLiteral("min_stock_alert");
        // An empty alert cell is taken as 0 without being read as an integer, so only a filled
        // cell can fail.
        const std::optional<double> alert = row.text(alertField).isEmpty() ? 0.0 : row.integer(alertField);
        const std::optional<double> discount = readDiscountCell(row, selling);

        const QString barcode = row.text(kRowBarcode);
        const QString sku = row.text(kRowSku);
        // Codes are noted before the fault check below, so even a row that fails registers its
        // codes for later duplicates.
        codes->note(row, kRowBarcode, barcode, codes->barcodes);
        codes->note(row, kRowSku, sku, codes->skus);

        // Failed numbers are stored as 0 only so the record can be built; a row with any fault
        // returns before the record is used.
        QJsonObject record { { kRowName, name }, { kRowCost, cost.value_or(0) }, { kRowSelling, selling.value_or(0) },
            { QStringLiteral("stock_quantity"), stock.value_or(0) }, { alertField, alert.value_or(0) } };
        insertTextWhenGiven(record, kRowBarcode, barcode);
        insertTextWhenGiven(record, kRowSku, sku);
        if (discount)
            record.insert(kRowDiscount, *discount);
        insertTextWhenGiven(record, QStringLiteral("unit"), row.text(QStringLiteral("unit")));
        insertTextWhenGiven(record, QStringLiteral("category_id"), row.text(QStringLiteral("category_id")));
        // The catalogue's boundary check runs only on an otherwise clean row, so a row reports
        // either cell faults or the boundary's fault.
        if (!row.hasIssues())
            row.check([&] { ProductRecordBoundary::require(record); });
        if (row.hasIssues())
            return;

        // A barcode or SKU the catalogue already holds skips the row instead of failing it; the
        // message names the barcode when given, else the SKU.
        if ((!barcode.isEmpty() && finder->hasBarcode(barcode)) || (!sku.isEmpty() && finder->hasSku(sku))) {
            result.skipped.append({ row.sheetRow(), QStringLiteral("io.skip.exists"),
                { { QStringLiteral("value0"), barcode.isEmpty() ? sku : barcode } } });
            return;
        }
        result.valid.append({ row.sheetRow(), record });
    };
}

ImportValidator::RowCheck ImportValidator::pricesCheck()
{
    return
        [finder = std::make_shared<ImportProductFinder>(m_products)](ImportRowReader& row, ImportValidation& result) {
            const std::optional<QJsonObject> product = identifyRowProduct(row, *finder);
            // No sign rule here, so a cost of 0 can pass unless the rule below refuses it.
            const std::optional<double> cost = row.number(kRowCost);
            // The catalogue lets a cost stay at 0 only while it was never known.
            if (product && cost && *cost == 0 && product->value(kRowCost).toDouble(0) > 0)
                row.failField(QStringLiteral("io.err.positive"), kRowCost);
            // Updating a product never checks its price again, and a price of 0 could not be sold.
            const std::optional<double> selling = row.number(kRowSelling, Sign::AboveZero);
            const std::optional<double> discount = readDiscountCell(row, selling);
            // The record below dereferences product, cost and selling, relying on each missing
            // value having left a fault on the row.
            if (row.hasIssues())
                return;
            // Prices are matched by the product's id, so the committer updates that product rather
            // than creating one.
            QJsonObject record { { kRowProductId, product->value(QStringLiteral("id")) }, { kRowCost, *cost },
                { kRowSelling, *selling } };
            if (discount)
                record.insert(kRowDiscount, *discount);
            // Here the boundary check runs on every row that got this far, all of which are
            // already clean.
            row.check([&] { ProductRecordBoundary::require(record); });
            if (!row.hasIssues())
                result.valid.append({ row.sheetRow(), record });
        };
}

ImportValidator::RowCheck ImportValidator::customersCheck()
{
    // Existing customers' trimmed phones and names, gathered once per validate call before any row
    // is read.
    struct Known
    {
        QSet<QString> phones;
        QSet<QString> names;
    };
    auto known = std::make_shared<Known>();
    for (const QJsonValue& value : m_customers.getAllCustomers()) {
        const QJsonObject customer = value.toObject();
        const QString phone = customer.value(QStringLiteral("phone")).toString().trimmed();
        if (!phone.isEmpty())
            known->phones.insert(phone);
        // Every customer's name is kept, even those with a phone, though names are only consulted
        // for rows without a phone.
        known->names.insert(customer.value(kRowName).toString().trimmed());
    }
    return [known](ImportRowReader& row, ImportValidation& result) {
        const QString name = row.text(kRowName);
        const QString phone = row.text(QStringLiteral("phone"));
        if (name.isEmpty())
            row.failField(QStringLiteral("io.err.required"), kRowName);
        row.check([&] {
            TextBoundary::require(name, BoundaryLimits::maxNameLength);
            TextBoundary::require(phone, BoundaryLimits::maxCodeLength);
        });
        if (row.hasIssues())
            return;
        // A row with a phone is matched only by phone, a row without one only by name. Example: an
        // existing customer with name N and phone 555 makes a row N with no phone a skip, but N
        // with phone 556 a new customer.
        if (phone.isEmpty() ? known->names.contains(name) : known->phones.contains(phone)) {
            result.skipped.append({ row.sheetRow(), QStringLiteral("io.skip.exists"),
                { { QStringLiteral("value0"), phone.isEmpty() ? name : phone } } });
            return;
        }
        // Accepted rows join the known sets, so a later repeat in the same file is skipped rather
        // than imported twice.
        if (!phone.isEmpty())
            known->phones.insert(phone);
        known->names.insert(name);
        QJsonObject record { { kRowName, name } };
        insertTextWhenGiven(record, QStringLiteral("phone"), phone);
        result.valid.append({ row.sheetRow(), record });
    };
}

ImportValidator::RowCheck ImportValidator::expensesCheck()
{
    return [](ImportRowReader& row, ImportValidation& result) {
        const QString title = row.text(QStringLiteral("title"));
        if (title.isEmpty())
            row.failField(QStringLiteral("io.err.required"), QStringLiteral("title"));
        const QString categoryField = QStringLiteral("category");
        const QString categoryCell = row.text(categoryField);
        // The category is upper-cased before the lookup and stored upper-cased; the fault message
        // shows the cell as typed.
        const QString category = categoryCell.toUpper();
        if (categoryCell.isEmpty())
            row.failField(QStringLiteral("io.err.required"), categoryField);
        else if (!ExpenseCategories::all.contains(category))
            row.fail(QStringLiteral("io.err.enum"),
                { { QStringLiteral("field"), categoryField }, { QStringLiteral("value0"), categoryCell } });
        const std::optional<double> amount = row.number(QStringLiteral("amount"), Sign::AboveZero);
        if (row.hasIssues())
            return;
        // amount is set here because a missing or non-positive amount left a fault and returned
        // above.
        QJsonObject record { { QStringLiteral("title"), title }, { categoryField, category },
            { QStringLiteral("amount"), *amount } };
        insertTextWhenGiven(record, kRowNote, row.text(kRowNote));
        // Whatever else the expense service would refuse (lengths, amounts) is told now.
        row.check([&] { ExpensesRepository::newExpense(record); });
        if (!row.hasIssues())
            result.valid.append({ row.sheetRow(), record });
    };
}

ImportValidator::RowCheck ImportValidator::stockCheck()
{
    // Stock as the earlier rows of the file leave it, by product id.
    auto stockAfterFile = std::make_shared<QHash<QString, double>>();
    return [finder = std::make_shared<ImportProductFinder>(m_products), stockAfterFile](
               ImportRowReader& row, ImportValidation& result) {
        const std::optional<QJsonObject> product = identifyRowProduct(row, *finder);
        const QString field = QStringLiteral("adjustment");
        // Parsed here directly, so a negative adjustment is allowed and zero gets its own message.
        const std::optional<double> adjustment = SpreadsheetCells::parseIntegerCell(row.text(field));
        if (!adjustment)
            row.failField(QStringLiteral("io.err.integer"), field);
        else if (*adjustment == 0)
            row.fail(QStringLiteral("io.err.zeroAdjust"), {});
        const QString note = row.text(kRowNote);
        row.check([&] { TextBoundary::require(note, BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept); });

        double after = 0;
        if (product && adjustment && *adjustment != 0) {
            const QString id = product->value(QStringLiteral("id")).toString();
            // Earlier accepted rows for the same product replace the catalogue's stock. Example:
            // stock 5 with rows -3 then -3: the first leaves 2, and the second would give -1, so
            // it fails.
            const double current
                = stockAfterFile->value(id, product->value(QStringLiteral("stock_quantity")).toDouble(0));
            after = current + *adjustment;
            if (after < 0)
                row.fail(QStringLiteral("io.err.negStock"), {});
        }
        // Returning here leaves the running stock untouched, so a failed row does not count toward
        // later rows.
        if (row.hasIssues())
            return;
        // product and adjustment are both set here, since either missing left a fault above.
        const QString id = product->value(QStringLiteral("id")).toString();
        stockAfterFile->insert(id, after);
        QJsonObject record { { kRowProductId, id }, { field, *adjustment } };
        insertTextWhenGiven(record, kRowNote, note);
        result.valid.append({ row.sheetRow(), record });
    };
}
