#include "features/pos/ui/CheckoutPanel.h"

#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/ErrorMessage.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/TillInput.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/services/CheckoutRecorder.h"
#include "features/pos/services/CheckoutSale.h"
#include "features/pos/services/ReceiptText.h"
#include "features/pos/services/SaleRequestFingerprint.h"
#include "features/pos/ui/CreditSaleDialog.h"
#include "features/pos/ui/DiscountDialog.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "features/pos/ui/WaiverDialog.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/services/StockRules.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "settings/KeyValueSettings.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/MissingPhoneConfirmation.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/ToastHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcCheckout, "tillvane.checkout")

namespace {

const QString kCash = QStringLiteral("CASH");
const QString kCard = QStringLiteral("CARD");
const QString kDebt = QStringLiteral("DEBT");

ThemedLabel* makeLabel(Theme::TextStyle style, Theme::ColorName color)
{
    auto* label = new ThemedLabel(style, color, ThemedLabel::Placement::Start);
    label->setWordWrap(false);
    return label;
}

// A label and its value on one line.
QWidget* makeRow(ThemedLabel* name, ThemedLabel* value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(name, 1);
    layout->addWidget(value);
    return row;
}

// The text a preset puts in the received field: the amount as decimalDraft accepts it.
QString draftOf(double amount)
{
    QString text = QString::number(roundMoney(amount), 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QJsonArray cartLinesJson(const CartState& state)
{
    QJsonArray lines;
    for (const CartLine& line : state.items)
        lines.append(line.toJson());
    return lines;
}

QStringList productIdsOf(const CartState& state)
{
    QStringList ids;
    for (const CartLine& line : state.items)
        ids << line.productId;
    return ids;
}

QString nameOf(const QJsonArray& customers, const QString& id)
{
    for (const QJsonValue& value : customers) {
        const QJsonObject customer = value.toObject();
        if (customer.value(QStringLiteral("id")).toString() == id)
            return customer.value(QStringLiteral("name")).toString();
    }
    return QString();
}

void logFailure(const char* what, const std::exception& error)
{
    qCWarning(lcCheckout) << what << error.what();
}

} // namespace

CheckoutPanel::CheckoutPanel(const ScreenContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_discount(new Button(QString(), Button::Variant::Secondary))
    , m_customerLabel(makeLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_customerBox(new QWidget)
    , m_customerRow(new QHBoxLayout(m_customerBox))
    , m_newCustomer(new Button(QString(), Button::Variant::Ghost))
    , m_paymentLabel(makeLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_cash(new ChipButton)
    , m_presetRow(new QHBoxLayout)
    , m_received(new Input)
    , m_changeLabel(makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_change(makeLabel(Theme::TextStyle::Body, &Theme::Colors::success))
    , m_subtotalLabel(makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_subtotal(makeLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_discountLabel(makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_discountValue(makeLabel(Theme::TextStyle::Body, &Theme::Colors::danger))
    , m_taxLabel(makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_taxValue(makeLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_totalLabel(makeLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_total(makeLabel(Theme::TextStyle::H2, &Theme::Colors::primary))
    , m_confirm(new Button(QString(), Button::Variant::Primary))
    , m_credit(new Button(QString(), Button::Variant::Secondary))
    , m_hold(new Button(QString(), Button::Variant::Ghost))
    , m_shortcuts(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
    , m_waiverDialog(new WaiverDialog(&context.frame))
    , m_discountDialog(new DiscountDialog(&context.frame))
    , m_creditDialog(new CreditSaleDialog(&context.frame))
    , m_newCustomerDialog(new CustomerFormDialog(CustomerFormDialog::Purpose::RegisterAndSelect, &context.frame))
    , m_receiptDialog(new ReceiptDialog(&context.frame))
{
    setObjectName(QStringLiteral("checkoutPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);

    layout->addWidget(m_discount);

    layout->addWidget(m_customerLabel);
    m_customerRow->setContentsMargins(0, 0, 0, 0);
    m_customerRow->setSpacing(Theme::Spacing::xs);
    auto* customerScroll = new QScrollArea;
    customerScroll->setFrameShape(QFrame::NoFrame);
    customerScroll->setWidgetResizable(true);
    customerScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip moves with the wheel or a drag; a scroll bar would only eat its height.
    customerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    customerScroll->setWidget(m_customerBox);
    customerScroll->setFixedHeight(44);
    customerScroll->viewport()->setAutoFillBackground(false);
    m_customerBox->setAutoFillBackground(false);
    layout->addWidget(customerScroll);
    layout->addWidget(m_newCustomer, 0, Qt::AlignLeading);

    layout->addWidget(m_paymentLabel);
    m_cash->setChecked(true);
    m_cash->setCheckable(true);
    layout->addWidget(m_cash, 0, Qt::AlignLeading);
    m_presetRow->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_presetRow);
    m_received->lineEdit()->setValidator(new DecimalDraftValidator(m_received->lineEdit()));
    m_received->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_received);
    layout->addWidget(makeRow(m_changeLabel, m_change));

    layout->addWidget(makeRow(m_subtotalLabel, m_subtotal));
    m_discountRow = makeRow(m_discountLabel, m_discountValue);
    layout->addWidget(m_discountRow);
    m_taxRow = makeRow(m_taxLabel, m_taxValue);
    layout->addWidget(m_taxRow);
    layout->addWidget(makeRow(m_totalLabel, m_total));

    m_confirm->setSize(Button::Size::Large);
    layout->addWidget(m_confirm);
    auto* secondary = new QHBoxLayout;
    secondary->addWidget(m_credit);
    secondary->addWidget(m_hold);
    layout->addLayout(secondary);
    layout->addWidget(m_shortcuts);

    connect(m_discount, &QAbstractButton::clicked, this, &CheckoutPanel::openDiscountDialog);
    connect(m_newCustomer, &QAbstractButton::clicked, this, &CheckoutPanel::openNewCustomerDialog);
    // A single payment choice for now: the chip stays chosen.
    connect(m_cash, &QAbstractButton::clicked, this, [this] { m_cash->setChecked(true); });
    connect(m_received->lineEdit(), &QLineEdit::textChanged, this, &CheckoutPanel::refresh);
    connect(m_received->lineEdit(), &QLineEdit::returnPressed, this, &CheckoutPanel::confirmCashSale);
    connect(m_confirm, &QAbstractButton::clicked, this, &CheckoutPanel::confirmCashSale);
    connect(m_credit, &QAbstractButton::clicked, this, &CheckoutPanel::openCreditDialog);
    connect(m_hold, &QAbstractButton::clicked, this, &CheckoutPanel::holdRequested);
    connect(m_waiverDialog, &WaiverDialog::waiverAccepted, this,
        [this](const QString& fingerprint) { confirmSale(fingerprint); });
    connect(m_creditDialog, &CreditSaleDialog::confirmRequested, this, &CheckoutPanel::recordCreditSale);
    connect(m_newCustomerDialog, &CustomerFormDialog::saveRequested, this, &CheckoutPanel::createCustomer);
    connect(&Cart::instance(), &Cart::changed, this, &CheckoutPanel::refresh);

    retranslate();
}

CheckoutPanel::~CheckoutPanel()
{
    // The dialogs live on the window, which may outlive the panel.
    delete m_waiverDialog;
    delete m_discountDialog;
    delete m_creditDialog;
    delete m_newCustomerDialog;
    delete m_receiptDialog;
}

WaiverDialog* CheckoutPanel::waiverDialog() const
{
    return m_waiverDialog;
}

DiscountDialog* CheckoutPanel::discountDialog() const
{
    return m_discountDialog;
}

CreditSaleDialog* CheckoutPanel::creditDialog() const
{
    return m_creditDialog;
}

CustomerFormDialog* CheckoutPanel::newCustomerDialog() const
{
    return m_newCustomerDialog;
}

ReceiptDialog* CheckoutPanel::receiptDialog() const
{
    return m_receiptDialog;
}

void CheckoutPanel::setCustomers(const QJsonArray& customers)
{
    m_customers = customers;
    if (m_creditDialog)
        m_creditDialog->setCustomers(customers);
    rebuildCustomerChips();
}

bool CheckoutPanel::hasOpenDialog() const
{
    for (const QWidget* dialog : { static_cast<QWidget*>(m_discountDialog), static_cast<QWidget*>(m_waiverDialog),
             static_cast<QWidget*>(m_creditDialog), static_cast<QWidget*>(m_newCustomerDialog),
             static_cast<QWidget*>(m_receiptDialog) }) {
        if (dialog && dialog->isVisible())
            return true;
    }
    return false;
}

bool CheckoutPanel::closeTopDialog()
{
    if (m_receiptDialog && m_receiptDialog->isVisible()) {
        m_receiptDialog->close();
        return true;
    }
    if (m_creditDialog && m_creditDialog->isVisible()) {
        m_creditDialog->close();
        return true;
    }
    if (m_newCustomerDialog && m_newCustomerDialog->isVisible()) {
        m_newCustomerDialog->close();
        return true;
    }
    if (m_waiverDialog && m_waiverDialog->isVisible()) {
        m_waiverDialog->close();
        return true;
    }
    if (m_discountDialog && m_discountDialog->isVisible()) {
        m_discountDialog->close();
        return true;
    }
    return false;
}

void CheckoutPanel::setWideLayout(bool wide)
{
    m_wide = wide;
    refresh();
}

void CheckoutPanel::resetInputs()
{
    m_received->setText(QString());
    if (m_waiverDialog)
        m_waiverDialog->reset();
}

QString CheckoutPanel::changeText() const
{
    return m_change->text();
}

void CheckoutPanel::confirmCashSale()
{
    confirmSale(std::nullopt);
}

void CheckoutPanel::openCreditDialog()
{
    if (m_recording)
        return;
    m_creditDialog->openFor(m_customers, Cart::instance().state().selectedCustomerId);
}

void CheckoutPanel::openDiscountDialog()
{
    m_discountDialog->openForCart();
}

void CheckoutPanel::openNewCustomerDialog()
{
    m_newCustomerDialog->openEmpty();
}

void CheckoutPanel::setShortcutTexts(const QStringList& lines)
{
    m_shortcutLines = lines;
    m_shortcuts->setText(lines.join(u'\n'));
    m_shortcuts->setVisible(!lines.isEmpty());
}

void CheckoutPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        emit shortcutsTextNeeded();
    }
}

void CheckoutPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shortcutLines.isEmpty())
        emit shortcutsTextNeeded();
}

double CheckoutPanel::receivedAmount() const
{
    const QString text = m_received->text().trimmed();
    return text.isEmpty() ? Cart::instance().getTotal() : decimalAmount(text);
}

void CheckoutPanel::confirmSale(const std::optional<QString>& acceptedFingerprint)
{
    if (m_recording)
        return;
    Cart& cart = Cart::instance();
    const CartState state = cart.state();
    const double total = cart.getTotal();
    const double received = receivedAmount();
    const bool cash = state.paymentMethod == kCash;
    if (cash && (!std::isfinite(received) || received < 0)) {
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("cash.insufficient")) }, [] {});
        return;
    }
    if (state.paymentMethod == kDebt) {
        openCreditDialog();
        return;
    }
    if (state.items.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message228")) }, [] {});
        return;
    }

    const double taxPercent = cart.taxPercent();
    const double waiver = cash ? cashWaiverFor(total, received) : 0;
    const QString fingerprint = saleRequestFingerprint(state, received, taxPercent);
    if (waiver > 0 && acceptedFingerprint != fingerprint) {
        m_waiverDialog->openFor(roundMoney(total - received), fingerprint);
        return;
    }

    SaleAmountsResult amounts;
    QJsonObject input;
    try {
        amounts = checkoutAmounts(state, taxPercent, waiver);
        input = m_attempt.withOperationId(paidSaleInput(state, taxPercent, waiver, m_waiverDialog->reason()));
    } catch (const std::exception& error) {
        logFailure("Sale confirmation failed:", error);
        notify({ t(QStringLiteral("message229")), errorMessage(error, t(QStringLiteral("message230"))) }, [] {});
        return;
    }

    setRecording(true);
    const std::optional<QString> customer = customerName(state.selectedCustomerId);
    const QStringList productIds = productIdsOf(state);
    m_context.services
        .call([input, productIds](
                  ServiceSet& services) { return CheckoutRecorder::recordPaidSale(services, input, productIds); })
        .then(this,
            [this, state, amounts, received, total, customer](const RecordedCheckout& recorded) {
                setRecording(false);
                m_attempt.recorded();
                emit saleRecorded(recorded.saleId, recorded.sale, true);
                showLowStockWarnings(cartLinesJson(state), recorded.productsBefore);
                const ReceiptData receipt = paidSaleReceipt(recorded.saleId, state, amounts, received, total, customer,
                    qint64(recorded.sale.value(QStringLiteral("created_at")).toDouble(double(Clock::nowMs()))));
                Cart::instance().clearCart();
                resetInputs();
                openReceipt(receipt);
            })
        .onFailed(this, [this](const std::exception& error) {
            setRecording(false);
            logFailure("Sale confirmation failed:", error);
            notify({ t(QStringLiteral("message229")), errorMessage(error, t(QStringLiteral("message230"))) }, [] {});
        });
}

void CheckoutPanel::recordCreditSale()
{
    if (m_recording)
        return;
    const bool amountMode = m_creditDialog->mode() == QLatin1String("amount");
    if (amountMode) {
        const double amount = numberFromInput(m_creditDialog->amountInput()->text());
        if (!std::isfinite(amount) || amount <= 0) {
            notify({ t(QStringLiteral("message020")), t(QStringLiteral("debt.invalidAmount")) }, [] {});
            return;
        }
    } else if (Cart::instance().state().items.isEmpty()) {
        return;
    }

    if (m_creditDialog->customerChoice() == QLatin1String("new")) {
        const QString name = m_creditDialog->nameInput()->text().trimmed();
        if (name.isEmpty()) {
            notify({ t(QStringLiteral("message227")), t(QStringLiteral("message232")) }, [] {});
            return;
        }
        const QString phone = m_creditDialog->phoneInput()->text().trimmed();
        const QString note = m_creditDialog->noteInput()->text().trimmed();
        const auto create = [this, name, phone, note] {
            setRecording(true);
            QJsonObject input { { QStringLiteral("name"), name }, { QStringLiteral("note"), note } };
            if (!phone.isEmpty())
                input.insert(QStringLiteral("phone"), phone);
            m_context.services.call([input](ServiceSet& services) { return services.customers->createCustomer(input); })
                .then(this,
                    [this, name](const QString& customerId) {
                        // A retry after a failed sale uses this customer instead of making another.
                        m_creditDialog->chooseCustomer(customerId);
                        startCreditSale(customerId, name);
                    })
                .onFailed(this, [this](const std::exception& error) {
                    setRecording(false);
                    logFailure("Debt sale failed:", error);
                    notify({ t(QStringLiteral("message238")), errorMessage(error, t(QStringLiteral("message239"))) },
                        [] {});
                });
        };
        confirmMissingPhoneThen(phone, QString(), create);
        return;
    }

    const QString customerId = m_creditDialog->customerId();
    if (customerId.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message233")) }, [] {});
        return;
    }
    setRecording(true);
    startCreditSale(customerId, QString());
}

void CheckoutPanel::startCreditSale(const QString& customerId, const QString& newName)
{
    Cart& cart = Cart::instance();
    const CartState state = cart.state();
    const bool amountMode = m_creditDialog->mode() == QLatin1String("amount");
    const std::optional<double> amount = amountMode
        ? std::optional<double>(roundMoney(numberFromInput(m_creditDialog->amountInput()->text())))
        : std::nullopt;
    const QJsonObject input = m_attempt.withOperationId(creditSaleInput(state, cart.taxPercent(), customerId, amount));
    const QStringList productIds = amountMode ? QStringList() : productIdsOf(state);
    double grossTotal = 0;
    for (const CartLine& line : state.items)
        grossTotal += line.quantity * line.sellingPrice;
    const double totalDiscount = cart.getTotalDiscount();
    const double total = cart.getTotal();
    const double taxAmount = cart.getTaxAmount();
    const double taxPercent = cart.taxPercent();

    m_context.services
        .call([input, productIds](
                  ServiceSet& services) { return CheckoutRecorder::recordCreditSale(services, input, productIds); })
        .then(this,
            [this, state, amount, customerId, newName, grossTotal, totalDiscount, total, taxAmount, taxPercent](
                const RecordedCheckout& recorded) {
                setRecording(false);
                m_attempt.recorded();
                const bool itemsSold = !amount.has_value();
                emit saleRecorded(recorded.saleId, recorded.sale, itemsSold);
                if (itemsSold)
                    showLowStockWarnings(cartLinesJson(state), recorded.productsBefore);
                QString name = nameOf(recorded.customers, customerId);
                if (name.isEmpty())
                    name = newName.isEmpty() ? t(QStringLiteral("message235")) : newName;
                const qint64 date
                    = qint64(recorded.sale.value(QStringLiteral("created_at")).toDouble(double(Clock::nowMs())));
                const ReceiptData receipt = itemsSold
                    ? creditItemsReceipt(recorded.saleId, state, roundMoney(grossTotal), totalDiscount, total,
                        taxAmount, taxPercent, name, date)
                    : creditAmountReceipt(recorded.saleId, *amount, name, date);
                setCustomers(recorded.customers);
                emit customersChanged();
                if (itemsSold) {
                    Cart::instance().clearCart();
                    resetInputs();
                }
                m_creditDialog->close();
                openReceipt(receipt);
                notify({ t(QStringLiteral("message236")),
                           t(QStringLiteral("message237"),
                               { { QStringLiteral("value0"), formatCurrency(receipt.netAmount) } }) },
                    [] {});
            })
        .onFailed(this, [this](const std::exception& error) {
            setRecording(false);
            logFailure("Debt sale failed:", error);
            notify({ t(QStringLiteral("message238")), errorMessage(error, t(QStringLiteral("message239"))) }, [] {});
        });
}

void CheckoutPanel::createCustomer(const QString& name, const QString& phone, const QString& note)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message240")) }, [] {});
        return;
    }
    const QString trimmedPhone = phone.trimmed();
    const auto create = [this, trimmedName, trimmedPhone, note] {
        QJsonObject input { { QStringLiteral("name"), trimmedName }, { QStringLiteral("note"), note.trimmed() } };
        if (!trimmedPhone.isEmpty())
            input.insert(QStringLiteral("phone"), trimmedPhone);
        m_newCustomerDialog->setBusy(true);
        m_context.services
            .call([input](ServiceSet& services) {
                const QString id = services.customers->createCustomer(input);
                return std::make_pair(id, services.customers->getAllCustomers());
            })
            .then(this,
                [this, trimmedName](const std::pair<QString, QJsonArray>& created) {
                    m_newCustomerDialog->setBusy(false);
                    m_newCustomerDialog->clearFields();
                    m_newCustomerDialog->close();
                    setCustomers(created.second);
                    Cart::instance().setSelectedCustomer(created.first);
                    emit customersChanged();
                    notify({ t(QStringLiteral("message221")),
                               t(QStringLiteral("message241"), { { QStringLiteral("value0"), trimmedName } }) },
                        [] {});
                })
            .onFailed(this, [this](const std::exception& error) {
                m_newCustomerDialog->setBusy(false);
                notify(
                    { t(QStringLiteral("message020")), errorMessage(error, t(QStringLiteral("message242"))) }, [] {});
            });
    };
    confirmMissingPhoneThen(trimmedPhone, QString(), create);
}

void CheckoutPanel::setRecording(bool recording)
{
    m_recording = recording;
    if (m_creditDialog)
        m_creditDialog->setBusy(recording && m_creditDialog->isVisible());
    refresh();
}

void CheckoutPanel::showLowStockWarnings(const QJsonArray& soldLines, const QJsonArray& productsBefore)
{
    const PreferencesValues& values = m_context.preferences.values();
    if (!values.lowStockAlerts || !values.notificationsEnabled)
        return;
    const QStringList names = lowStockWarnings(soldLines, productsBefore);
    if (names.isEmpty())
        return;
    notify({ t(QStringLiteral("notif.lowStockTitle")),
               t(QStringLiteral("notif.lowStockBody"),
                   { { QStringLiteral("items"), names.join(QStringLiteral(" · ")) } }) },
        [] {});
}

void CheckoutPanel::openReceipt(const ReceiptData& receipt)
{
    const QString storeName = m_context.storeProfile.storeName();
    QPointer<ReceiptDialog> dialog = m_receiptDialog;
    m_context.keyValues.read(RECEIPT_FOOTER_KEY)
        .then(this,
            [dialog, receipt, storeName](const std::optional<QString>& stored) {
                if (dialog)
                    dialog->showReceipt(receipt, storeName, receiptFooter(stored));
            })
        .onFailed(this, [dialog, receipt, storeName] {
            if (dialog)
                dialog->showReceipt(receipt, storeName, receiptFooter(std::nullopt));
        });
}

std::optional<QString> CheckoutPanel::customerName(const std::optional<QString>& customerId) const
{
    if (!customerId || customerId->isEmpty())
        return std::nullopt;
    const QString name = nameOf(m_customers, *customerId);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

void CheckoutPanel::refresh()
{
    const Cart& cart = Cart::instance();
    const CartState& state = cart.state();
    const double total = cart.getTotal();
    const double received = receivedAmount();
    const bool empty = state.items.isEmpty();

    m_discount->setVisible(m_wide);
    m_discount->setEnabled(!empty);
    m_received->setPlaceholderText(formatCurrency(total));
    m_change->setText(formatCurrency(std::isfinite(received) ? changeFor(total, received) : 0));
    m_subtotal->setText(formatCurrency(cart.getSubtotal()));
    const double discount = cart.getTotalDiscount();
    m_discountRow->setVisible(discount > 0);
    m_discountValue->setText(u'-' + formatCurrency(discount));
    m_taxRow->setVisible(cart.taxPercent() > 0);
    m_taxLabel->setText(t(QStringLiteral("tax.row"), { { QStringLiteral("pct"), cart.taxPercent() } }));
    m_taxValue->setText(formatCurrency(cart.getTaxAmount()));
    m_total->setText(formatCurrency(total));

    if (m_recording)
        m_confirm->setTitle(t(QStringLiteral("message192")));
    else if (state.paymentMethod == kCard)
        m_confirm->setTitle(
            t(QStringLiteral("pos.confirmCard"), { { QStringLiteral("value0"), formatCurrency(total) } }));
    else
        m_confirm->setTitle(t(QStringLiteral("message263"), { { QStringLiteral("value0"), formatCurrency(total) } }));
    m_confirm->setEnabled(!empty && !m_recording);
    m_credit->setEnabled(!m_recording);
    m_hold->setEnabled(!empty && !m_recording);

    rebuildPresets();
    for (ChipButton* chip : std::as_const(m_customerChips)) {
        const QString id = chip->property("customerId").toString();
        const bool selected = id.isEmpty() ? !state.selectedCustomerId.has_value() : state.selectedCustomerId == id;
        chip->setChecked(selected);
        chip->setAlert(chip->property("owes").toBool() && !selected);
    }
}

void CheckoutPanel::rebuildCustomerChips()
{
    m_customerChips.clear();
    clearLayout(m_customerRow);
    const auto addChip = [this](const QString& text, const QString& id, bool owes) {
        auto* chip = new ChipButton(text);
        chip->setProperty("customerId", id);
        chip->setProperty("owes", owes);
        connect(chip, &QAbstractButton::clicked, this,
            [id] { Cart::instance().setSelectedCustomer(id.isEmpty() ? std::nullopt : std::optional<QString>(id)); });
        m_customerRow->addWidget(chip);
        m_customerChips.append(chip);
    };
    addChip(t(QStringLiteral("message259")), QString(), false);
    for (const QJsonValue& value : std::as_const(m_customers)) {
        const QJsonObject customer = value.toObject();
        const double debt = customer.value(QStringLiteral("debt_balance")).toDouble();
        QString text = customer.value(QStringLiteral("name")).toString();
        if (debt > 0)
            text += u' ' + t(QStringLiteral("message260"), { { QStringLiteral("value0"), formatCurrency(debt) } });
        addChip(text, customer.value(QStringLiteral("id")).toString(), debt > 0);
    }
    m_customerRow->addStretch();
    refresh();
}

void CheckoutPanel::rebuildPresets()
{
    const double total = Cart::instance().getTotal();
    const double received = receivedAmount();
    const QList<CashPreset> presets = cashPresetsForTotal(total, t(QStringLiteral("message156")));
    if (presets.size() != m_presetChips.size()) {
        qDeleteAll(m_presetChips);
        m_presetChips.clear();
        for (qsizetype i = 0; i < presets.size(); ++i) {
            auto* chip = new ChipButton;
            connect(chip, &QAbstractButton::clicked, this,
                [this, chip] { m_received->setText(draftOf(chip->property("amount").toDouble())); });
            m_presetRow->insertWidget(int(i), chip);
            m_presetChips.append(chip);
        }
    }
    for (qsizetype i = 0; i < presets.size(); ++i) {
        ChipButton* chip = m_presetChips.at(i);
        chip->setText(presets.at(i).label);
        chip->setProperty("amount", presets.at(i).amount);
        chip->setChecked(std::isfinite(received) && toMinor(presets.at(i).amount) == toMinor(received));
    }
}

void CheckoutPanel::retranslate()
{
    m_discount->setTitle(t(QStringLiteral("pricing.addDiscount")));
    m_customerLabel->setText(t(QStringLiteral("message257")));
    m_newCustomer->setTitle(t(QStringLiteral("message258")));
    m_paymentLabel->setText(t(QStringLiteral("message261")));
    m_cash->setText(t(QStringLiteral("message162")));
    m_received->setLabel(t(QStringLiteral("message166")));
    m_changeLabel->setText(t(QStringLiteral("message167")));
    m_subtotalLabel->setText(t(QStringLiteral("message205")));
    m_discountLabel->setText(t(QStringLiteral("message206")));
    m_totalLabel->setText(t(QStringLiteral("message262")));
    m_credit->setTitle(t(QStringLiteral("message264")));
    m_hold->setTitle(t(QStringLiteral("message265")));
    rebuildCustomerChips();
}
