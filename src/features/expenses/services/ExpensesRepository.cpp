/*
 * Keeps expenses in a store collection and builds their records: newExpense checks input and
 * returns a record without storing it, and insertExpense writes a built record into a caller's
 * transaction, which lets the reminders repository record a paid bill in its own transaction.
 * createExpense joins the two steps, while deletion, purge and totals each open one transaction.
 * Totals are summed in integer hundredths.
 */
#include "features/expenses/services/ExpensesRepository.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "services/BoundaryLimits.h"
#include "services/ChoiceBoundary.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcExpenses, "tillvane.expenses")

namespace {

const QString kExpenseId = QStringLiteral("id");
const QString kExpenseTitle = QStringLiteral("title");
const QString kExpenseCategory = QStringLiteral("category");
const QString kExpenseAmount = QStringLiteral("amount");
const QString kExpenseMethod = QStringLiteral("payment_method");
const QString kExpenseReceipt = QStringLiteral("receipt_image_path");
const QString kExpenseNote = QStringLiteral("note");
const QString kExpenseCreatedAt = QStringLiteral("created_at");

QString trimmedText(const QJsonValue& value)
{
    // Non-strings become empty, so they count as missing.
    return value.isString() ? value.toString().trimmed() : QString();
}

double createdAtOf(const QJsonValue& record)
{
    const QJsonValue value = record.toObject().value(kExpenseCreatedAt);
    return value.isDouble() ? value.toDouble() : 0.0;
}

// Hundredths of one stored expense; an absent or non-numeric amount counts as nothing.
qint64 minorAmountOf(const QJsonObject& expense)
{
    const QJsonValue amount = expense.value(kExpenseAmount);
    return amount.isDouble() ? toMinor(amount.toDouble()) : 0;
}

} // namespace

ExpensesRepository::ExpensesRepository(LocalStore& store)
    : m_store(store)
{
}

QJsonArray ExpensesRepository::getAllExpenses()
{
    try {
        // Loading runs inside a transaction; the result is newest created_at first, records
        // without one last, ties in stored order, and an exception is logged and gives an empty
        // array.
        const QJsonArray stored
            = m_store.transaction([](StoreTransaction& transaction) { return transaction.load(WebKeys::expenses); });
        QList<QJsonValue> sorted(stored.begin(), stored.end());
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const QJsonValue& a, const QJsonValue& b) { return createdAtOf(a) > createdAtOf(b); });
        QJsonArray out;
        for (const QJsonValue& value : std::as_const(sorted))
            out.append(value);
        return out;
    } catch (const std::exception& error) {
        qCWarning(lcExpenses) << "Error fetching expenses:" << error.what();
        return {};
    }
}

// Touches no store, so callers can check and build a record before opening a transaction.
QJsonObject ExpensesRepository::newExpense(const QJsonObject& input)
{
    const QString title = trimmedText(input.value(kExpenseTitle));
    if (title.isEmpty())
        throw AppError(QStringLiteral("message133"));
    TextBoundary::require(title, BoundaryLimits::maxNameLength);

    const QJsonValue amountValue = input.value(kExpenseAmount);
    const double amount = amountValue.isDouble() ? amountValue.toDouble() : std::nan("");
    // A non-numeric amount becomes NaN and is refused here; the hundredths range is checked later,
    // once the method is known.
    if (!std::isfinite(amount) || amount <= 0)
        throw AppError(QStringLiteral("message134"));

    const QJsonValue methodValue = input.value(kExpenseMethod);
    QString method = PaymentMethods::Cash;
    // Absent, null and empty string all mean cash; any other value must be CASH or CARD.
    if (!methodValue.isUndefined() && !methodValue.isNull() && methodValue != QJsonValue(QString())) {
        ChoiceBoundary::require(methodValue, { PaymentMethods::Cash, PaymentMethods::Card });
        method = methodValue.toString();
    }
    // A cash amount the drawer cannot carry in hundredths must be refused here: once stored, the
    // drawer would refuse every later write of the collection.
    if (!NumberBoundary::isAmount(amount)) {
        if (method == PaymentMethods::Cash)
            throw AppError(QStringLiteral("cash.invalid"));
        // A card amount outside the hundredths range is left to requireAmount.
        NumberBoundary::requireAmount(amount);
    }

    const QJsonValue categoryValue = input.value(kExpenseCategory);
    TextBoundary::requireValue(categoryValue, BoundaryLimits::maxCodeLength, TextBoundary::LineBreaks::Refused, true);
    const QString category = trimmedText(categoryValue);

    const QJsonValue receiptValue = input.value(kExpenseReceipt);
    TextBoundary::requireValue(receiptValue, BoundaryLimits::maxPhotoLength, TextBoundary::LineBreaks::Refused, true);
    // The receipt path is kept untrimmed, unlike category and note; only the note may keep line
    // breaks.
    const QString receipt = receiptValue.toString();

    const QJsonValue noteValue = input.value(kExpenseNote);
    TextBoundary::requireValue(noteValue, BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept, true);
    const QString note = trimmedText(noteValue);

    QJsonObject expense;
    expense.insert(kExpenseId, generateUUID());
    expense.insert(kExpenseTitle, title);
    // Every screen and report groups by category; an expense without one is "other".
    expense.insert(kExpenseCategory, category.isEmpty() ? QStringLiteral("OTHER") : category);
    expense.insert(kExpenseAmount, amount);
    expense.insert(kExpenseMethod, method);
    // Receipt and note are written only when non-empty, so stored records may lack these keys.
    if (!receipt.isEmpty())
        expense.insert(kExpenseReceipt, receipt);
    if (!note.isEmpty())
        expense.insert(kExpenseNote, note);
    expense.insert(kExpenseCreatedAt, Clock::nowMs());
    return expense;
}

void ExpensesRepository::insertExpense(StoreTransaction& transaction, const QJsonObject& expense)
{
    // Adds the record at the front through the caller's transaction, so it commits or fails with
    // whatever else that transaction writes.
    transaction.insertFront(WebKeys::expenses, expense);
}

QString ExpensesRepository::createExpense(const QJsonObject& input)
{
    // Checking happens before the transaction opens, so refused input never starts a write.
    const QJsonObject expense = newExpense(input);
    m_store.transaction([&](StoreTransaction& transaction) { insertExpense(transaction, expense); });
    return expense.value(kExpenseId).toString();
}

void ExpensesRepository::deleteExpense(const QString& id)
{
    // An empty id is ignored; an unknown one finds nothing and changes nothing.
    if (id.isEmpty())
        return;
    m_store.transaction([&](StoreTransaction& transaction) {
        if (const std::optional<StoredRecord> found = transaction.find(WebKeys::expenses, id))
            transaction.remove(WebKeys::expenses, *found);
    });
}

QJsonObject ExpensesRepository::purgeExpensesHistory()
{
    // One transaction: the drawer gets every reversal or none, never half a purge.
    const int purged = m_store.transaction([](StoreTransaction& transaction) {
        // Each record is removed through the transaction, and the number removed is returned under
        // the key expenses.
        const QList<StoredRecord> records = transaction.page(WebKeys::expenses, 0, -1);
        for (const StoredRecord& record : records)
            transaction.remove(WebKeys::expenses, record);
        return int(records.size());
    });
    return { { QStringLiteral("expenses"), purged } };
}

double ExpensesRepository::getTotalExpenses(std::optional<qint64> start, std::optional<qint64> end)
{
    try {
        // Only both bounds select a range; a single bound sums every expense.
        const bool bounded = start && end;
        const qint64 totalMinor = m_store.transaction([&](StoreTransaction& transaction) {
            qint64 sum = 0;
            // With both bounds, start 1000 and end 2000 query from 1000 up to 2001, so an expense
            // created at exactly 2000 counts.
            if (bounded) {
                // created_at in [start, end]: the range's end is exclusive.
                for (const StoredRecord& record :
                    transaction.range(WebKeys::expenses, double(*start), double(*end) + 1))
                    sum += minorAmountOf(record.body);
                return sum;
            }
            for (const QJsonValue& value : transaction.load(WebKeys::expenses))
                sum += minorAmountOf(value.toObject());
            return sum;
        });
        // Integer hundredths are summed and converted back once, so 0.10 plus 0.20 adds as 10 + 20
        // = 30 hundredths with no floating-point drift; an exception is logged and the total is 0.
        return fromMinor(totalMinor);
    } catch (const std::exception& error) {
        qCWarning(lcExpenses) << "Error calculating total expenses:" << error.what();
        return 0;
    }
}
