/*
 * Drives the till's payment column from the shared cart: refresh redraws the discount button, cash
 * entry, totals, customer chips and button titles and states on every cart change. Cash and card
 * sales go through confirmSale, which checks the amount, may ask for a waiver, builds the sale
 * input and records it through the services before showing the receipt. Debt sales go to
 * CreditSaleFlow, which reports back through creditSaleRecorded. m_recording, set around each
 * recording, disables the buttons and makes repeated confirmations return early. Shortcut hints
 * show only when wanted and when the column is tall enough.
 */
#include "features/pos/ui/CheckoutPanel.h"

#include "app/AppConstants.h"
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DirectionalText.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/services/CheckoutLines.h"
#include "features/pos/services/CheckoutRecorder.h"
#include "features/pos/services/CheckoutSale.h"
#include "features/pos/services/CustomerLookup.h"
#include "features/pos/services/LivePosShortcuts.h"
#include "features/pos/services/PosShortcutAction.h"
#include "features/pos/services/SaleRequestFingerprint.h"
#include "features/pos/ui/CashPaymentEntry.h"
#include "features/pos/ui/CheckoutTotals.h"
#include "features/pos/ui/CreditSaleDialog.h"
#include "features/pos/ui/CreditSaleFlow.h"
#include "features/pos/ui/CustomerChipStrip.h"
#include "features/pos/ui/DiscountDialog.h"
#include "features/pos/ui/LowStockNotice.h"
#include "features/pos/ui/NewCustomerRegistration.h"
#include "features/pos/ui/ReceiptHandOff.h"
#include "features/pos/ui/WaiverDialog.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "settings/Preferences.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcCheckout, "tillvane.checkout")

CheckoutPanel::CheckoutPanel(const ScreenContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_discount(new Button(QString(), Button::Variant::Secondary))
    , m_head(new QWidget)
    , m_customerStrip(new CustomerChipStrip)
    , m_payment(new CashPaymentEntry)
    , m_totals(new CheckoutTotals)
    , m_confirm(new Button(QString(), Button::Variant::Primary))
    , m_credit(new Button(QString(), Button::Variant::Secondary))
    , m_hold(new Button(QString(), Button::Variant::Ghost))
    , m_shortcuts(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
    , m_dialogs(&context.frame)
    , m_receipts(new ReceiptHandOff(context.keyValues, context.storeProfile, m_dialogs.receipt(), this))
    , m_creditSale(new CreditSaleFlow(context.services, m_attempt, m_dialogs.credit(), this))
    , m_registration(new NewCustomerRegistration(context.services, m_dialogs.newCustomer(), this))
{
    setObjectName(QStringLiteral("checkoutPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    // Only who buys scrolls: the cash taken, the total and the sell button stay in view.
    auto* headLayout = new QVBoxLayout(m_head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(Theme::Spacing::xs);
    m_discount->setSize(Button::Size::Small);
    headLayout->addWidget(m_discount);
    headLayout->addWidget(m_customerStrip);
    headLayout->addStretch(1);
    // Stretch 1 hands any spare height to the scroll area.
    auto* headScroll = new VerticalScrollArea(m_head);
    headScroll->setObjectName(QStringLiteral("checkoutHeadScroll"));
    layout->addWidget(headScroll, 1);
    layout->addWidget(m_payment);
    layout->addWidget(m_totals);
    m_confirm->setSize(Button::Size::Large);
    layout->addWidget(m_confirm);
    auto* secondary = new QHBoxLayout;
    secondary->addWidget(m_credit);
    secondary->addWidget(m_hold);
    layout->addLayout(secondary);
    layout->addWidget(m_shortcuts);
    // Starts hidden; fitShortcutHints shows it once the hints are wanted and fit.
    m_shortcuts->hide();

    connect(m_discount, &QAbstractButton::clicked, this, &CheckoutPanel::openDiscountDialog);
    connect(m_customerStrip, &CustomerChipStrip::newCustomerRequested, this, &CheckoutPanel::openNewCustomerDialog);
    connect(m_payment, &CashPaymentEntry::receivedChanged, this, &CheckoutPanel::refresh);
    connect(m_payment, &CashPaymentEntry::submitted, this, &CheckoutPanel::confirmCashSale);
    connect(m_confirm, &QAbstractButton::clicked, this, &CheckoutPanel::confirmCashSale);
    connect(m_credit, &QAbstractButton::clicked, this, &CheckoutPanel::openCreditDialog);
    connect(m_hold, &QAbstractButton::clicked, this, &CheckoutPanel::holdRequested);
    // The accepted fingerprint comes back into confirmSale, which then records without asking
    // again as long as the sale is unchanged.
    connect(m_dialogs.waiver(), &WaiverDialog::waiverAccepted, this,
        [this](const QString& fingerprint) { confirmSale(fingerprint); });
    // Ignored while a sale is being recorded, so one click cannot record twice.
    connect(m_dialogs.credit(), &CreditSaleDialog::confirmRequested, this, [this] {
        if (!m_recording)
            m_creditSale->submit();
    });
    connect(m_creditSale, &CreditSaleFlow::recordingChanged, this, &CheckoutPanel::setRecording);
    connect(m_creditSale, &CreditSaleFlow::recorded, this, &CheckoutPanel::creditSaleRecorded);
    connect(
        m_dialogs.newCustomer(), &CustomerFormDialog::saveRequested, m_registration, &NewCustomerRegistration::save);
    connect(m_registration, &NewCustomerRegistration::registered, this, &CheckoutPanel::customerRegistered);
    connect(&Cart::instance(), &Cart::changed, this, &CheckoutPanel::refresh);
    connect(&LivePosShortcuts::instance(), &LivePosShortcuts::changed, this, &CheckoutPanel::updateShortcutTexts);

    retranslate();
    updateShortcutTexts();
}

CheckoutPanel::~CheckoutPanel() = default;

void CheckoutPanel::setCustomers(const QJsonArray& customers)
{
    m_customers = customers;
    if (CreditSaleDialog* credit = m_dialogs.credit())
        credit->setCustomers(customers);
    m_customerStrip->setCustomers(customers);
    refresh();
    // The customer list changes the head's height, so the hints are fitted again.
    fitShortcutHints();
}

void CheckoutPanel::setWideLayout(bool wide)
{
    m_wide = wide;
    refresh();
    fitShortcutHints();
}

void CheckoutPanel::resetInputs()
{
    m_payment->clear();
    // The waiver dialog may already be gone; only a live one is reset.
    if (WaiverDialog* waiver = m_dialogs.waiver())
        waiver->reset();
}

QString CheckoutPanel::changeText() const
{
    return m_payment->changeText();
}

Input* CheckoutPanel::receivedInput() const
{
    return m_payment->receivedInput();
}

QList<ChipButton*> CheckoutPanel::customerChips() const
{
    return m_customerStrip->chips();
}

QList<ChipButton*> CheckoutPanel::presetChips() const
{
    return m_payment->presetChips();
}

void CheckoutPanel::confirmCashSale()
{
    confirmSale(std::nullopt);
}

void CheckoutPanel::openCreditDialog()
{
    if (m_recording)
        return;
    // Starts the credit dialog on the customer the cart already has selected.
    m_dialogs.credit()->openFor(m_customers, Cart::instance().state().selectedCustomerId);
}

void CheckoutPanel::openDiscountDialog()
{
    m_dialogs.discount()->openForCart();
}

void CheckoutPanel::openNewCustomerDialog()
{
    m_dialogs.newCustomer()->openEmpty();
}

void CheckoutPanel::updateShortcutTexts()
{
    const PosShortcutSet& live = livePosShortcuts();
    QStringList lines;
    // One line for each of the three sale shortcuts, each with its currently live key combination.
    for (const PosShortcutAction action :
        { PosShortcutAction::CompleteSale, PosShortcutAction::DebtSale, PosShortcutAction::HoldBill })
        lines.append(t(posShortcutLabelKey(action)) + QStringLiteral(": ")
            + leftToRightIsolated(formatCombo(live.value(action))));
    m_shortcuts->setText(lines.join(u'\n'));
}

void CheckoutPanel::setShortcutHintsShown(bool shown)
{
    m_hintsShown = shown;
    fitShortcutHints();
}

QSize CheckoutPanel::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    // The hints' height and spacing are left out, so they never push the column taller; they hide
    // instead when there is no room.
    if (!m_shortcuts->isHidden())
        size.rheight() -= m_shortcuts->sizeHint().height() + layout()->spacing();
    return size;
}

void CheckoutPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitShortcutHints();
}

void CheckoutPanel::fitShortcutHints()
{
    // Sums the six rows of the main layout with their five gaps; the head counts at its full size,
    // not at the scroll area's.
    const int needed = m_head->sizeHint().height() + m_payment->sizeHint().height() + m_totals->sizeHint().height()
        + m_confirm->sizeHint().height() + std::max(m_credit->sizeHint().height(), m_hold->sizeHint().height())
        + m_shortcuts->sizeHint().height() + 5 * layout()->spacing();
    const bool fits = height() >= needed;
    // Visibility is touched only when it differs from the wanted state: hidden while wanted and
    // fitting, or shown while not.
    if (m_shortcuts->isHidden() == (m_hintsShown && fits))
        m_shortcuts->setVisible(m_hintsShown && fits);
}

void CheckoutPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Both the fixed texts and the shortcut lines are remade on a language change.
        retranslate();
        updateShortcutTexts();
    }
}

double CheckoutPanel::receivedAmount() const
{
    return m_payment->receivedAmount(Cart::instance().getTotal());
}

void CheckoutPanel::confirmSale(const std::optional<QString>& acceptedFingerprint)
{
    if (m_recording)
        return;
    Cart& cart = Cart::instance();
    const CartState state = cart.state();
    const double total = cart.getTotal();
    const double received = receivedAmount();
    const bool cash = state.paymentMethod == PaymentMethods::Cash;
    // Checked before the empty-cart case, and only for cash: NaN or a negative amount stops the
    // sale.
    if (cash && (!std::isfinite(received) || received < 0)) {
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("cash.insufficient")) }, [] {});
        return;
    }
    if (state.paymentMethod == PaymentMethods::Debt) {
        // Debt is never recorded here; the credit dialog takes over.
        openCreditDialog();
        return;
    }
    if (state.items.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message228")) }, [] {});
        return;
    }

    const double taxPercent = cart.taxPercent();
    // Only cash can bring a waiver; card sales pass 0.
    const double waiver = cash ? cashWaiverFor(total, received) : 0;
    // Covers the cart state, the amount received and the tax, so changing any of them after a
    // waiver was accepted brings the question back.
    const QString fingerprint = saleRequestFingerprint(state, received, taxPercent);
    if (waiver > 0 && acceptedFingerprint != fingerprint) {
        // The dialog is given the rounded shortfall: total 1000 and received 950 pass 50.
        m_dialogs.waiver()->openFor(roundMoney(total - received), fingerprint);
        return;
    }

    const auto failed = [](const QString& message) { notify({ t(QStringLiteral("message229")), message }, [] {}); };
    SaleAmountsResult amounts;
    QJsonObject input;
    // Amounts and input are built before anything is recorded; an error here is reported and the
    // cart stays as it is.
    try {
        amounts = checkoutAmounts(state, taxPercent, waiver);
        input = m_attempt.withOperationId(paidSaleInput(state, taxPercent, waiver, m_dialogs.waiver()->reason()));
    } catch (const std::exception& error) {
        qCWarning(lcCheckout) << "Sale confirmation failed:" << error.what();
        failed(errorMessage(error, t(QStringLiteral("message230"))));
        return;
    }

    // Set before the call so the buttons disable and further confirmations return early until an
    // outcome arrives.
    setRecording(true);
    // Taken now, from the customer list and cart as they stand at confirmation, and handed to the
    // callbacks by value.
    const std::optional<QString> customer = customerName(state.selectedCustomerId);
    const QStringList productIds = CheckoutLines::productIds(state);
    whenFinished(
        this, m_context.services.call([input, productIds](ServiceSet& services) {
            return CheckoutRecorder::recordPaidSale(services, input, productIds);
        }),
        [this, state, amounts, received, total, customer](const RecordedCheckout& recorded) {
            setRecording(false);
            // The attempt is marked recorded only after success; a failure leaves it as it was for
            // the next try.
            m_attempt.recorded();
            emit saleRecorded(recorded.saleId, recorded.sale, true);
            // Given the sold lines and the products as they stood before the sale.
            LowStockNotice::showAfterSale(
                m_context.preferences.values(), CheckoutLines::json(state), recorded.productsBefore);
            const ReceiptData receipt = paidSaleReceipt(recorded.saleId, state, amounts, received, total, customer,
                qint64(recorded.sale.value(QStringLiteral("created_at")).toDouble(double(Clock::nowMs()))));
            // Cleared only after the receipt data was built from the captured state.
            Cart::instance().clearCart();
            resetInputs();
            m_receipts->show(receipt);
        },
        [this, failed](const std::exception_ptr& failure) {
            // On failure the cart and the typed amount stay, so the cashier can try again.
            setRecording(false);
            qCWarning(lcCheckout) << "Sale confirmation failed:" << describeFailure(failure);
            failed(errorMessage(failure, t(QStringLiteral("message230"))));
        });
}

void CheckoutPanel::creditSaleRecorded(
    const RecordedCheckout& recorded, const ReceiptData& receipt, bool itemsSold, const QJsonArray& soldLines)
{
    // When itemsSold is false, the cart stays as it is and the low-stock notice is skipped;
    // customers are refreshed either way from what the recording returned.
    emit saleRecorded(recorded.saleId, recorded.sale, itemsSold);
    if (itemsSold)
        LowStockNotice::showAfterSale(m_context.preferences.values(), soldLines, recorded.productsBefore);
    setCustomers(recorded.customers);
    emit customersChanged();
    if (itemsSold) {
        Cart::instance().clearCart();
        resetInputs();
    }
    // The credit dialog closes before the receipt opens.
    m_dialogs.credit()->close();
    m_receipts->show(receipt);
    notify({ t(QStringLiteral("message236")),
               t(QStringLiteral("message237"), { { QStringLiteral("value0"), formatCurrency(receipt.netAmount) } }) },
        [] {});
}

void CheckoutPanel::customerRegistered(const QString& customerId, const QJsonArray& customers)
{
    setCustomers(customers);
    // The list is set first, so the selection refers to a customer the panel already holds.
    Cart::instance().setSelectedCustomer(customerId);
    emit customersChanged();
}

void CheckoutPanel::setRecording(bool recording)
{
    m_recording = recording;
    if (CreditSaleDialog* credit = m_dialogs.credit())
        credit->setBusy(recording && credit->isVisible());
    refresh();
}

std::optional<QString> CheckoutPanel::customerName(const std::optional<QString>& customerId) const
{
    // An empty id, or one whose name is not found, gives no name.
    if (!customerId || customerId->isEmpty())
        return std::nullopt;
    const QString name = CustomerLookup::nameOf(m_customers, *customerId);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

void CheckoutPanel::refresh()
{
    const Cart& cart = Cart::instance();
    const CartState& state = cart.state();
    const double total = cart.getTotal();
    const bool empty = state.items.isEmpty();

    // The discount button shows only in the wide layout and is usable only with items.
    m_discount->setVisible(m_wide);
    m_discount->setEnabled(!empty);
    m_payment->showTotal(total);
    m_totals->showCart(cart);

    // The recording title wins; otherwise card sales get their own title, and cash and any other
    // method use the general one, both carrying the total.
    if (m_recording)
        m_confirm->setTitle(t(QStringLiteral("message192")));
    else if (state.paymentMethod == PaymentMethods::Card)
        m_confirm->setTitle(
            t(QStringLiteral("pos.confirmCard"), { { QStringLiteral("value0"), formatCurrency(total) } }));
    else
        m_confirm->setTitle(t(QStringLiteral("message263"), { { QStringLiteral("value0"), formatCurrency(total) } }));
    m_confirm->setEnabled(!empty && !m_recording);
    // Credit stays usable with an empty cart, unlike confirm and hold; only recording disables it.
    m_credit->setEnabled(!m_recording);
    m_hold->setEnabled(!empty && !m_recording);
    m_customerStrip->showSelected(state.selectedCustomerId);
}

void CheckoutPanel::retranslate()
{
    m_discount->setTitle(t(QStringLiteral("pricing.addDiscount")));
    m_payment->retranslate();
    m_totals->retranslate();
    m_credit->setTitle(t(QStringLiteral("message264")));
    m_hold->setTitle(t(QStringLiteral("message265")));
    m_customerStrip->retranslate();
    // Ends with refresh because refresh sets the confirm button's title.
    refresh();
}
