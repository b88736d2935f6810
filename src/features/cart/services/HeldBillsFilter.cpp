/*
 * Numbers the held bills by their place in the list and narrows them for the till's search.
 * filterHeldBills numbers the bills before filtering, so a match keeps the number the cashier saw
 * in the full list. heldBillTotal works out a stored bill's pre-tax total straight from its JSON
 * lines.
 */
#include "features/cart/services/HeldBillsFilter.h"

#include <QRegularExpression>

#include <algorithm>

QList<NumberedHeldBill> numberHeldBills(const QJsonArray& bills)
{
    QList<NumberedHeldBill> numbered;
    numbered.reserve(bills.size());
    int number = 0;
    // Numbers follow array order from 1. A non-object entry still takes a number and becomes an
    // empty object.
    for (const QJsonValue& value : bills)
        numbered.append({ ++number, value.toObject() });
    return numbered;
}

QList<NumberedHeldBill> filterHeldBills(
    const QJsonArray& bills, const QString& query, const std::function<QString(const QJsonObject&)>& displayName)
{
    const QList<NumberedHeldBill> numbered = numberHeldBills(bills);
    // The query is trimmed and lowered once; an empty or blank query returns every bill.
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return numbered;

    QList<NumberedHeldBill> matches;
    // Only "#3" or "3" is taken as a bill number; "#3 x" or "3a" falls through to the word search.
    // "#0" finds nothing, since numbers start at 1.
    static const QRegularExpression billNumber(QStringLiteral("^#?(\\d+)$"));
    const QRegularExpressionMatch numberMatch = billNumber.match(needle);
    if (numberMatch.hasMatch()) {
        const int wanted = numberMatch.captured(1).toInt();
        for (const NumberedHeldBill& entry : numbered) {
            if (entry.number == wanted)
                matches.append(entry);
        }
        return matches;
    }

    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // Runs of whitespace split the query into words. For example, "ali  milk" gives two words, and
    // each must occur somewhere in the joined text, in any order.
    const QStringList words = needle.split(whiteSpace, Qt::SkipEmptyParts);
    for (const NumberedHeldBill& entry : numbered) {
        // The name, display name and notes are joined with spaces and lowered; a missing name or
        // missing notes read as empty.
        const QString haystack = (entry.bill.value(QStringLiteral("name")).toString() + u' ' + displayName(entry.bill)
            + u' ' + entry.bill.value(QStringLiteral("notes")).toString())
                                     .toLower();
        const bool all = std::all_of(
            words.cbegin(), words.cend(), [&haystack](const QString& word) { return haystack.contains(word); });
        if (all)
            matches.append(entry);
    }
    return matches;
}

double heldBillTotal(const QJsonObject& bill)
{
    double subtotal = 0;
    for (const QJsonValue& value : bill.value(QStringLiteral("items")).toArray()) {
        const QJsonObject line = value.toObject();
        // Missing fields read as 0. For example, lines of 5 x 2 less 1 and 3 x 1 give 12; a cart
        // discount of 4 leaves 8, and one of 20 leaves 0.
        subtotal
            += line.value(QStringLiteral("sellingPrice")).toDouble() * line.value(QStringLiteral("quantity")).toDouble()
            - line.value(QStringLiteral("itemDiscount")).toDouble();
    }
    return std::max(0.0, subtotal - bill.value(QStringLiteral("cartDiscount")).toDouble());
}
