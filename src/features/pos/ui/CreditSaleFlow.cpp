/*
 * Records a credit sale from the current state of CreditSaleDialog. submit checks the mode and the
 * customer, registers a new customer first when one was typed in, and record then sends the sale
 * through the protected services with the attempt's operation id. On success, record builds the
 * receipt, marks the attempt recorded and emits recorded. Any failure goes through fail, which
 * logs and notifies. recordingChanged(true) is emitted before any service call and
 * recordingChanged(false) once the call ends either way, so the owner can lock its UI in between.
 */
#include "features/pos/ui/CreditSaleFlow.h"

#include "app/Clock.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/TillInput.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/services/CheckoutAttempt.h"
#include "features/pos/services/CheckoutLines.h"
#include "features/pos/services/CheckoutRecorder.h"
#include "features/pos/services/CheckoutSale.h"
#include "features/pos/services/CustomerLookup.h"
#include "features/pos/ui/CreditSaleDialog.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/kit/Input.h"
#include "shell/kit/MissingPhoneConfirmation.h"
#include "shell/navigation/DialogHost.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcCreditSale, "tillvane.checkout")

CreditSaleFlow::CreditSaleFlow(
    ProtectedServices& services, CheckoutAttempt& attempt, CreditSaleDialog* dialog, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_attempt(attempt)
    , m_dialog(dialog)
{
}

void CreditSaleFlow::submit()
{
    // In amount mode, input that parses to NaN, infinity, zero or a negative number, such as "0"
    // or "-5", stops here with a notice.
    if (m_dialog->mode() == QLatin1String("amount")) {
        const double amount = numberFromInput(m_dialog->amountInput()->text());
        if (!std::isfinite(amount) || amount <= 0) {
            notify({ t(QStringLiteral("message020")), t(QStringLiteral("debt.invalidAmount")) }, [] {});
            return;
        }
    } else if (Cart::instance().state().items.isEmpty()) {
        return;
    }

    if (m_dialog->customerChoice() == QLatin1String("new")) {
        const QString name = m_dialog->nameInput()->text().trimmed();
        if (name.isEmpty()) {
            notify({ t(QStringLiteral("message227")), t(QStringLiteral("message232")) }, [] {});
            return;
        }
        const QString phone = m_dialog->phoneInput()->text().trimmed();
        const QString note = m_dialog->noteInput()->text().trimmed();
        // The phone is handed to confirmMissingPhoneThen, and registration runs only from its
        // callback.
        confirmMissingPhoneThen(
            phone, QString(), [this, name, phone, note] { registerCustomerThenRecord(name, phone, note); });
        return;
    }

    // An existing choice with no id, for example after chooseCustomer with an empty string, is
    // refused before recording is signalled.
    const QString customerId = m_dialog->customerId();
    if (customerId.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message233")) }, [] {});
        return;
    }
    emit recordingChanged(true);
    record(customerId, QString());
}

void CreditSaleFlow::registerCustomerThenRecord(const QString& name, const QString& phone, const QString& note)
{
    emit recordingChanged(true);
    // The note is always sent, even when empty. The phone is left out when empty rather than sent
    // as an empty string.
    QJsonObject input { { QStringLiteral("name"), name }, { QStringLiteral("note"), note } };
    if (!phone.isEmpty())
        input.insert(QStringLiteral("phone"), phone);
    whenFinished(
        this, m_services.call([input](ServiceSet& services) { return services.customers->createCustomer(input); }),
        [this, name](const QString& customerId) {
            // A retry after a failed sale uses this customer instead of making another.
            m_dialog->chooseCustomer(customerId);
            // The typed name is passed on as a fallback for the receipt in case the returned
            // customers do not include the new one.
            record(customerId, name);
        },
        [this](const std::exception_ptr& failure) { fail(failure); });
}

void CreditSaleFlow::record(const QString& customerId, const QString& newName)
{
    Cart& cart = Cart::instance();
    // The cart state and totals are captured now, so the receipt matches what was sent even if the
    // cart changes while the call runs.
    const CartState state = cart.state();
    const bool amountMode = m_dialog->mode() == QLatin1String("amount");
    // The amount is rounded with roundMoney before it is sent and before it is used on the
    // receipt. In items mode it stays empty, and that emptiness is what marks the sale as items
    // sold.
    const std::optional<double> amount = amountMode
        ? std::optional<double>(roundMoney(numberFromInput(m_dialog->amountInput()->text())))
        : std::nullopt;
    const QJsonObject input = m_attempt.withOperationId(creditSaleInput(state, cart.taxPercent(), customerId, amount));
    const QStringList productIds = amountMode ? QStringList() : CheckoutLines::productIds(state);
    // grossTotal is the sum of quantity times selling price before any discount, for example 2 ×
    // 3.50 + 1 × 4.00 = 11.00. It is rounded when the receipt is built.
    double grossTotal = 0;
    for (const CartLine& line : state.items)
        grossTotal += line.quantity * line.sellingPrice;
    const double totalDiscount = cart.getTotalDiscount();
    const double total = cart.getTotal();
    const double taxAmount = cart.getTaxAmount();
    const double taxPercent = cart.taxPercent();

    whenFinished(
        this, m_services.call([input, productIds](ServiceSet& services) {
            return CheckoutRecorder::recordCreditSale(services, input, productIds);
        }),
        [this, state, amount, customerId, newName, grossTotal, totalDiscount, total, taxAmount, taxPercent](
            const RecordedCheckout& sale) {
            const bool itemsSold = !amount.has_value();
            QString name = CustomerLookup::nameOf(sale.customers, customerId);
            // The name comes from the customers returned with the sale, else the typed new name,
            // else a translated generic caption.
            if (name.isEmpty())
                name = newName.isEmpty() ? t(QStringLiteral("message235")) : newName;
            const qint64 date = qint64(sale.sale.value(QStringLiteral("created_at")).toDouble(double(Clock::nowMs())));
            const ReceiptData receipt = itemsSold ? creditItemsReceipt(sale.saleId, state, roundMoney(grossTotal),
                                            totalDiscount, total, taxAmount, taxPercent, name, date)
                                                  : creditAmountReceipt(sale.saleId, *amount, name, date);
            // The attempt is marked recorded before recordingChanged(false) and recorded are
            // emitted, so their handlers already see it finished.
            m_attempt.recorded();
            emit recordingChanged(false);
            emit recorded(sale, receipt, itemsSold, CheckoutLines::json(state));
        },
        [this](const std::exception_ptr& failure) { fail(failure); });
}

void CreditSaleFlow::fail(const std::exception_ptr& failure)
{
    // This is emitted first so the owner unlocks its UI after either a failed registration or a
    // failed recording.
    emit recordingChanged(false);
    qCWarning(lcCreditSale) << "Debt sale failed:" << describeFailure(failure);
    notify({ t(QStringLiteral("message238")), errorMessage(failure, t(QStringLiteral("message239"))) }, [] {});
}
