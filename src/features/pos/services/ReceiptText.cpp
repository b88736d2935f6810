/*
 * Builds the receipt texts from the sale data: one field per line for printing, and a translated
 * message template for copying. Both list each item with its quantity and with quantity times unit
 * price rounded as money. Discount, tax, cash received and change appear only when they apply.
 * Helpers pick the heading, the footer and the payment method's name, falling back to translated
 * defaults for a blank store name, a blank footer and any method other than card or debt.
 */
#include "features/pos/services/ReceiptText.h"

#include "app/AppConstants.h"
#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/pos/services/UnitDisplay.h"

#include <QStringList>

namespace {

// The one-parameter map that the discount, received and change messages fill with a formatted
// amount.
QVariantMap valueParam(double amount)
{
    return { { QStringLiteral("value0"), formatCurrency(amount) } };
}

QString taxLine(const ReceiptData& receipt)
{
    return t(QStringLiteral("tax.line"),
        { { QStringLiteral("pct"), formatQuantity(receipt.taxPercent) },
            { QStringLiteral("amount"), formatCurrency(receipt.taxAmount) } });
}

bool isCash(const ReceiptData& receipt)
{
    return receipt.paymentMethod == PaymentMethods::Cash;
}

} // namespace

QString paymentMethodName(const QString& method)
{
    if (method == QLatin1String("CARD"))
        return t(QStringLiteral("message195"));
    if (method == QLatin1String("DEBT"))
        return t(QStringLiteral("message188"));
    // Any method other than CARD and DEBT, an empty one included, gets the cash name.
    return t(QStringLiteral("message162"));
}

QString receiptFooter(const std::optional<QString>& stored)
{
    // A footer of only blanks counts as unset.
    if (stored && !stored->trimmed().isEmpty())
        return *stored;
    return t(QStringLiteral("receipt.footer"));
}

QString receiptHeading(const QString& storeName)
{
    const QString name = storeName.trimmed();
    return name.isEmpty() ? t(QStringLiteral("receipt.brand")) : name;
}

double receiptLineAmount(const ReceiptLine& line)
{
    // The line discount is not subtracted: the printed amount is quantity times unit price, for
    // example 3 × 2.5 gives 7.5 before rounding.
    return roundMoney(line.quantity * line.price);
}

QString receiptPrintText(const ReceiptData& receipt, const QString& storeName, const QString& footer)
{
    // A rule of 30 horizontal box-drawing characters separates the heading, the items, the totals
    // and the footer.
    const QString rule(RECEIPT_RULE_LENGTH, QChar(0x2500));
    QStringList lines;
    lines << receiptHeading(storeName);
    lines << t(QStringLiteral("message203")) + u' ' + receipt.number();
    lines << formatDate(receipt.date) + QStringLiteral(" • ") + formatTime(receipt.date);
    // Without a customer an empty line is added, so the heading keeps the same number of lines.
    lines << (receipt.customerName ? t(QStringLiteral("message204")) + u' ' + *receipt.customerName : QString());
    lines << rule;
    for (const ReceiptLine& line : receipt.items) {
        // A blank unit prints nothing, which leaves a double space between the name and " × ".
        const QString unit = line.unit.trimmed().isEmpty() ? QString() : unitDisplayName(line.unit);
        lines << QStringLiteral("- ") + line.name + u' ' + unit + QStringLiteral(" × ") + formatQuantity(line.quantity)
                + QStringLiteral(" = ") + formatCurrency(receiptLineAmount(line));
    }
    lines << rule;
    lines << t(QStringLiteral("message205")) + u' ' + formatCurrency(receipt.totalAmount);
    // These texts start on a line of their own inside the copied message; here each is one line.
    if (receipt.discountAmount > 0)
        lines << t(QStringLiteral("receipt.discount"), valueParam(receipt.discountAmount)).trimmed();
    if (receipt.taxAmount > 0)
        lines << taxLine(receipt);
    lines << t(QStringLiteral("message207")) + u' ' + formatCurrency(receipt.netAmount);
    lines << t(QStringLiteral("message208")) + u' ' + paymentMethodName(receipt.paymentMethod);
    // Received and change print only for cash; a missing value prints as zero.
    if (isCash(receipt)) {
        lines << t(QStringLiteral("receipt.received"), valueParam(receipt.cashReceived.value_or(0))).trimmed();
        lines << t(QStringLiteral("receipt.change"), valueParam(receipt.changeAmount.value_or(0))).trimmed();
    }
    lines << rule;
    lines << footer;
    return lines.join(u'\n');
}

QString receiptCopyText(const ReceiptData& receipt)
{
    QStringList items;
    for (const ReceiptLine& line : receipt.items) {
        // The copied item lines leave out the unit.
        items << QStringLiteral("- ") + line.name + QStringLiteral(" × ") + formatQuantity(line.quantity)
                + QStringLiteral(" = ") + formatCurrency(receiptLineAmount(line));
    }
    const bool cash = isCash(receipt);
    // value7, value9 and value10 are empty strings when they do not apply. value3 falls back to a
    // translated default for a sale without a customer.
    const QVariantMap params {
        { QStringLiteral("value0"), receipt.number() },
        { QStringLiteral("value1"), formatDate(receipt.date) },
        { QStringLiteral("value2"), formatTime(receipt.date) },
        { QStringLiteral("value3"), receipt.customerName.value_or(t(QStringLiteral("message160"))) },
        { QStringLiteral("value4"), paymentMethodName(receipt.paymentMethod) },
        { QStringLiteral("value5"), items.join(u'\n') },
        { QStringLiteral("value6"), formatCurrency(receipt.totalAmount) },
        { QStringLiteral("value7"),
            receipt.discountAmount > 0 ? t(QStringLiteral("receipt.discount"), valueParam(receipt.discountAmount))
                                       : QString() },
        { QStringLiteral("value8"), formatCurrency(receipt.netAmount) },
        { QStringLiteral("value9"),
            cash ? t(QStringLiteral("receipt.received"), valueParam(receipt.cashReceived.value_or(0))) : QString() },
        { QStringLiteral("value10"),
            cash ? t(QStringLiteral("receipt.change"), valueParam(receipt.changeAmount.value_or(0))) : QString() },
    };
    // The tax line is not among the parameters, so it is appended after the trimmed message, only
    // when tax was charged.
    QString text = t(QStringLiteral("message196"), params).trimmed();
    if (receipt.taxAmount > 0)
        text += u'\n' + taxLine(receipt);
    return text;
}
