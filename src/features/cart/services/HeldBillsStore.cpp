/*
 * Keeps the list of parked carts in a SettingsDocument and moves carts in and out of it. Every
 * edit goes through update, which queues a change on the document. Once that write is saved,
 * update replaces m_bills and emits changed(), and m_lastWrite holds the latest queued operation
 * for idle(). holdCurrentCart copies the cart into a bill and clears the cart. resumeBill finds
 * the bill in m_bills, rebuilds the cart through restoreCartLines and the cart setters, then
 * removes the bill.
 */
#include "features/cart/services/HeldBillsStore.h"

#include "app/Clock.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcHeldBills, "tillvane.sessions")

namespace {

const QString idField = QStringLiteral("id");

// An id is the current time in milliseconds, a dash, and six random characters from the 36 digits
// and letters, so two bills held in the same millisecond still differ.
QString newBillId()
{
    static const QString digits = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix.append(digits.at(QRandomGenerator::global()->bounded(36)));
    return QString::number(Clock::nowMs()) + u'-' + suffix;
}

// Reads state.bills out of a stored document. A missing or non-array value gives an empty list and
// non-object entries are dropped, so later code can treat every entry as an object.
QJsonArray billsIn(const QJsonValue& document)
{
    QJsonArray bills;
    for (const QJsonValue& bill : document[QStringLiteral("state")][QStringLiteral("bills")].toArray()) {
        if (bill.isObject())
            bills.append(bill);
    }
    return bills;
}

// Wraps the list back in the stored shape, with version 0.
QJsonObject documentOf(const QJsonArray& bills)
{
    return { { QStringLiteral("state"), QJsonObject { { QStringLiteral("bills"), bills } } },
        { QStringLiteral("version"), 0 } };
}

} // namespace

HeldBillsStore::HeldBillsStore(SplitStorage& storage, QObject* parent)
    : QObject(parent)
    // A refused write leaves the list in memory; the next change writes it whole again.
    , m_document(storage, storageKey, QStringLiteral("held bills"), lcHeldBills, documentOf({}), this,
          SettingsDocument::RefusedWrite::KeepsChange)
{
    // The first function turns whatever was stored into a clean document. The second takes the
    // loaded document, fills m_bills, marks the store loaded and announces it.
    m_lastWrite = m_document.load([](const QJsonValue& stored) { return documentOf(billsIn(stored)); },
        [this](const QJsonObject& document, bool) {
            m_bills = billsIn(document);
            m_loaded = true;
            emit changed();
        });
}

HeldBillsStore::~HeldBillsStore() = default;

QString HeldBillsStore::holdBill(QJsonObject bill)
{
    // The bill arrives by value, so adding id and created_at changes only this copy.
    const QString id = newBillId();
    bill.insert(idField, id);
    bill.insert(QStringLiteral("created_at"), Clock::nowMs());
    // Prepending keeps the newest bill first. The id is returned at once, before the write is
    // saved and before bills() shows the bill.
    update([bill](QJsonArray& bills) { bills.prepend(bill); });
    return id;
}

void HeldBillsStore::removeBill(const QString& id)
{
    update([id](QJsonArray& bills) {
        // Walks backwards so that a removal never shifts an entry not yet checked. Every entry
        // with the id is removed; an unknown id still queues the list unchanged.
        for (qsizetype i = bills.size() - 1; i >= 0; --i) {
            if (bills.at(i).toObject().value(idField).toString() == id)
                bills.removeAt(i);
        }
    });
}

void HeldBillsStore::clearBills()
{
    update([](QJsonArray& bills) { bills = QJsonArray(); });
}

std::optional<QString> HeldBillsStore::holdCurrentCart(Cart& cart)
{
    const CartState& state = cart.state();
    // An empty cart returns nullopt without writing or clearing anything.
    if (state.items.isEmpty())
        return std::nullopt;
    QJsonArray items;
    for (const CartLine& line : state.items)
        items.append(line.toJson());
    // The bill stores the lines through CartLine::toJson, along with the cart discount in money,
    // the payment method, the notes, and the customer only when one is selected. Its name is the
    // translated text with the current time.
    QJsonObject bill {
        { QStringLiteral("name"),
            t(QStringLiteral("message244"), { { QStringLiteral("value0"), formatTime(Clock::nowMs()) } }) },
        { QStringLiteral("items"), items }, { QStringLiteral("cartDiscount"), state.cartDiscount },
        { QStringLiteral("paymentMethod"), state.paymentMethod }, { QStringLiteral("notes"), state.notes }
    };
    if (state.selectedCustomerId)
        bill.insert(QStringLiteral("selectedCustomerId"), *state.selectedCustomerId);
    const QString id = holdBill(bill);
    // The cart is cleared only after its contents have been copied into the bill and the bill has
    // been queued.
    cart.clearCart();
    return id;
}

bool HeldBillsStore::resumeBill(const QString& id, Cart& cart)
{
    QJsonObject bill;
    // The lookup reads m_bills, the list as last saved, so a bill whose hold is still queued is
    // not found yet.
    for (const QJsonValue& value : m_bills) {
        if (value.toObject().value(idField).toString() == id) {
            bill = value.toObject();
            break;
        }
    }
    // A missing id leaves bill empty, so the call answers false and the cart stays untouched.
    if (bill.isEmpty())
        return false;

    QList<CartLine> lines;
    for (const QJsonValue& value : bill.value(QStringLiteral("items")).toArray())
        lines.append(CartLine::fromJson(value.toObject()));

    // Clearing first means the cart ends up with only the bill's lines; the cart-wide fields are
    // set after the lines.
    cart.clearCart();
    restoreCartLines(cart, lines);
    cart.setCartDiscount(bill.value(QStringLiteral("cartDiscount")).toDouble());
    const QJsonValue customer = bill.value(QStringLiteral("selectedCustomerId"));
    // A missing or non-text customer clears the customer. A missing payment method reads as an
    // empty text, which setPaymentMethod ignores.
    cart.setSelectedCustomer(customer.isString() ? std::optional<QString>(customer.toString()) : std::nullopt);
    cart.setPaymentMethod(bill.value(QStringLiteral("paymentMethod")).toString());
    cart.setNotes(bill.value(QStringLiteral("notes")).toString());
    // The bill is removed only after the cart has been rebuilt from it.
    removeBill(id);
    return true;
}

void HeldBillsStore::update(std::function<void(QJsonArray&)> change)
{
    // The change applies to the list as the queue holds it, so it also builds on the initial read.
    m_lastWrite = m_document.change(
        [change = std::move(change)](QJsonObject& document) {
            // The moved-in change runs on a copy of the list taken from the document as the queue
            // holds it, and the result is written back in the stored shape.
            QJsonArray bills = billsIn(document);
            change(bills);
            document = documentOf(bills);
        },
        [this](const QJsonObject& saved) {
            // m_bills becomes the saved list only here, so bills() never shows a change before it
            // is written.
            m_bills = billsIn(saved);
            emit changed();
        });
}

void restoreCartLines(Cart& cart, const QList<CartLine>& lines)
{
    // The cart puts each added line first; going from the oldest keeps the order the cashier saw.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        // The fresh line takes only the copied fields. The held unit price becomes the base price,
        // the held total line discount becomes a manual discount in money, and every other field
        // starts at its default. For example, 3 at 4 with 2 off comes back as base 4, manual
        // discount 2, quantity 3.
        CartLine line;
        line.productId = it->productId;
        line.productName = it->productName;
        line.unit = it->unit;
        line.baseUnitPrice = it->sellingPrice;
        line.sellingPrice = it->sellingPrice;
        line.costPrice = it->costPrice;
        line.manualDiscount = it->itemDiscount;
        line.originalPrice = it->originalPrice;
        line.priceRevision = it->priceRevision;
        // addToCart adds the line with quantity 1; the held quantity is then set by product id.
        cart.addToCart(line);
        cart.updateQuantity(line.productId, it->quantity);
    }
}
