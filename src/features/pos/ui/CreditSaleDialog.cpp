/*
 * A modal that records a sale on credit, either for the cart's lines or for a typed amount, to a
 * customer picked from chips or typed in as a new one. openFor resets the inputs and picks the
 * mode and customer. After that, refresh redraws every visible part from m_mode, m_choice, m_busy
 * and the shared Cart, while rebuildLines and rebuildCustomers recreate the quantity rows and
 * customer chips. The quantity buttons change the real cart. Confirming only emits a signal: the
 * owner reads mode, choice and inputs through the getters and calls setBusy while it records.
 */
#include "features/pos/ui/CreditSaleDialog.h"

#include "app/CurrencyFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/TillInput.h"
#include "features/pos/services/QuantityText.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

// Every widget is built once here and later only shown, hidden or re-texted. The exceptions are
// the line rows and the customer chips, which are recreated.
CreditSaleDialog::CreditSaleDialog(QWidget* host)
    : Modal(host)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_itemsMode(new ChipButton)
    , m_amountMode(new ChipButton)
    , m_amount(new Input)
    , m_amountNote(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
    , m_toRecord(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_linesBox(new QWidget)
    , m_lines(new QVBoxLayout(m_linesBox))
    , m_customerList(new QVBoxLayout)
    , m_noCustomers(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
    , m_switchToNew(new Button(QString(), Button::Variant::Secondary))
    , m_newBox(new QWidget)
    , m_name(new Input)
    , m_phone(new Input)
    , m_note(new Input)
    , m_confirm(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("checkoutCreditDialog"));
    setMaximumBoxWidth(460);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_title);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_itemsMode);
    modes->addWidget(m_amountMode);
    modes->addStretch();
    layout->addLayout(modes);
    // The hint only steers on-screen keyboards toward digits. The text is still parsed with
    // numberFromInput, and refresh shows a non-finite result as 0.
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_amount);
    layout->addWidget(m_amountNote);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(Theme::Spacing::xs);
    layout->addWidget(m_linesBox);
    layout->addWidget(m_toRecord);
    m_customerList->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_customerList);
    layout->addWidget(m_noCustomers);
    layout->addWidget(m_switchToNew);
    auto* newLayout = new QVBoxLayout(m_newBox);
    newLayout->setContentsMargins(0, 0, 0, 0);
    newLayout->setSpacing(Theme::Spacing::sm);
    newLayout->addWidget(m_name);
    m_phone->setPlaceholderText(QStringLiteral("05..."));
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    newLayout->addWidget(m_phone);
    newLayout->addWidget(m_note);
    layout->addWidget(m_newBox);
    layout->addWidget(m_confirm);
    setContent(content);

    connect(m_itemsMode, &QAbstractButton::clicked, this, [this] { setMode(QStringLiteral("items")); });
    connect(m_amountMode, &QAbstractButton::clicked, this, [this] { setMode(QStringLiteral("amount")); });
    connect(m_amount->lineEdit(), &QLineEdit::textChanged, this, &CreditSaleDialog::refresh);
    connect(m_switchToNew, &QAbstractButton::clicked, this, &CreditSaleDialog::chooseNewCustomer);
    connect(m_confirm, &QAbstractButton::clicked, this, &CreditSaleDialog::confirmRequested);
    connect(this, &Modal::closeRequested, this, &CreditSaleDialog::close);
    // Only a visible dialog follows cart changes. openFor rebuilds the lines itself when it opens,
    // so a hidden dialog does not redo its rows on every cart change.
    connect(&Cart::instance(), &Cart::changed, this, [this] {
        if (isVisible()) {
            rebuildLines();
            refresh();
        }
    });
    // retranslate ends with refresh, so the widgets are in a consistent state before the first
    // openFor.
    retranslate();
}

void CreditSaleDialog::openFor(const QJsonArray& customers, const std::optional<QString>& selectedCustomerId)
{
    m_customers = customers;
    // With an empty cart, only amount mode can be confirmed, because refresh disables confirm in
    // items mode when there are no lines.
    m_mode = Cart::instance().state().items.isEmpty() ? QStringLiteral("amount") : QStringLiteral("items");
    m_amount->setText(QString());
    m_name->setText(QString());
    m_phone->setText(QString());
    m_note->setText(QString());
    // The customer is chosen in this order: a non-empty given id, else the first customer's id,
    // else the new-customer form. The id is not checked against the list; an id that is not in it
    // simply leaves no chip checked.
    if (selectedCustomerId && !selectedCustomerId->isEmpty())
        chooseCustomer(*selectedCustomerId);
    else if (!customers.isEmpty())
        chooseCustomer(customers.first().toObject().value(QStringLiteral("id")).toString());
    else
        chooseNewCustomer();
    // setBusy(false) clears any loading state left from an earlier recording. The rebuilds that
    // follow then draw from the current cart and list.
    setBusy(false);
    rebuildLines();
    rebuildCustomers();
    refresh();
    open();
}

void CreditSaleDialog::close()
{
    hide();
}

void CreditSaleDialog::setCustomers(const QJsonArray& customers)
{
    m_customers = customers;
    rebuildCustomers();
}

void CreditSaleDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_confirm->setLoading(busy);
    refresh();
}

void CreditSaleDialog::setMode(const QString& mode)
{
    // Any value other than "amount" falls back to "items", so m_mode always holds one of the two.
    m_mode = mode == QLatin1String("amount") ? mode : QStringLiteral("items");
    refresh();
}

void CreditSaleDialog::chooseNewCustomer()
{
    m_choice = QStringLiteral("new");
    // Clearing the id keeps customerId() empty whenever the new-customer form is chosen.
    m_customerId.clear();
    rebuildCustomers();
    refresh();
}

void CreditSaleDialog::chooseCustomer(const QString& customerId)
{
    m_choice = QStringLiteral("existing");
    m_customerId = customerId;
    rebuildCustomers();
    refresh();
}

void CreditSaleDialog::changeEvent(QEvent* event)
{
    // The base class handles the event first. Line and chip texts are rebuilt as well, because
    // they embed translated words and formatted numbers.
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        rebuildLines();
        rebuildCustomers();
    }
}

void CreditSaleDialog::refresh()
{
    const bool amountMode = m_mode == QLatin1String("amount");
    m_itemsMode->setChecked(!amountMode);
    m_amountMode->setChecked(amountMode);
    m_amount->setVisible(amountMode);
    m_amountNote->setVisible(amountMode);
    m_linesBox->setVisible(!amountMode);
    const double typed = numberFromInput(m_amount->text());
    // Amount mode shows the typed sum, with unparsable or infinite input shown as 0. Items mode
    // shows the cart's getTotal().
    const double amount = amountMode ? (std::isfinite(typed) ? typed : 0) : Cart::instance().getTotal();
    m_toRecord->setText(t(QStringLiteral("message283")) + u' ' + formatCurrency(amount));
    const bool existing = m_choice == QLatin1String("existing");
    m_newBox->setVisible(!existing);
    // The empty-list hint and its switch button appear only when "existing" is chosen but no
    // customer is listed, for example when openFor gets a selected id together with an empty list.
    m_noCustomers->setVisible(existing && m_customers.isEmpty());
    m_switchToNew->setVisible(existing && m_customers.isEmpty());
    m_confirm->setTitle(t(m_busy ? QStringLiteral("message292") : QStringLiteral("message293")));
    // Confirm is disabled while busy, and in items mode while the cart is empty. The typed amount
    // is not checked here.
    m_confirm->setEnabled(!m_busy && (amountMode || !Cart::instance().state().items.isEmpty()));
}

void CreditSaleDialog::rebuildLines()
{
    // The rows are rebuilt from scratch on each call, one per cart line, in cart order.
    clearLayout(m_lines);
    for (const CartLine& line : Cart::instance().state().items) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* name
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
        name->setText(line.productName);
        auto* less = new Button(QStringLiteral("−"), Button::Variant::Secondary);
        auto* more = new Button(QStringLiteral("+"), Button::Variant::Secondary);
        less->setSize(Button::Size::Small);
        more->setSize(Button::Size::Small);
        less->setAccessibleName(QStringLiteral("−") + line.productName);
        more->setAccessibleName(QStringLiteral("+") + line.productName);
        auto* quantity
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Centre);
        quantity->setText(formatQuantity(line.quantity));
        quantity->setWordWrap(false);
        rowLayout->addWidget(name, 1);
        rowLayout->addWidget(less);
        rowLayout->addWidget(quantity);
        rowLayout->addWidget(more);
        // The id and quantity are captured by value, because the row and the line it came from are
        // replaced on the next rebuild. Each click steps from the quantity shown when the row was
        // built.
        const QString id = line.productId;
        const double current = line.quantity;
        // The cart announces the change, which rebuilds these rows: leave this handler first.
        connect(less, &QAbstractButton::clicked, this, [id, current] {
            QMetaObject::invokeMethod(
                &Cart::instance(), [id, current] { Cart::instance().updateQuantity(id, decreaseQuantity(current)); },
                Qt::QueuedConnection);
        });
        connect(more, &QAbstractButton::clicked, this, [id, current] {
            QMetaObject::invokeMethod(
                &Cart::instance(), [id, current] { Cart::instance().updateQuantity(id, increaseQuantity(current)); },
                Qt::QueuedConnection);
        });
        m_lines->addWidget(row);
    }
}

void CreditSaleDialog::rebuildCustomers()
{
    clearLayout(m_customerList);
    // std::as_const keeps the range-for from detaching the shared QJsonArray.
    for (const QJsonValue& value : std::as_const(m_customers)) {
        const QJsonObject customer = value.toObject();
        const QString id = customer.value(QStringLiteral("id")).toString();
        QString text = customer.value(QStringLiteral("name")).toString();
        const QString phone = customer.value(QStringLiteral("phone")).toString();
        // The chip text grows in parts: the name, then " · " and the formatted phone if there is
        // one, then " · " with the debt caption and the formatted balance if debt_balance is above
        // 0.
        if (!phone.isEmpty())
            text += QStringLiteral(" · ") + formatPhone(phone);
        // A missing or non-numeric debt_balance reads as 0, so the chip gets no debt text and no
        // alert.
        const double debt = customer.value(QStringLiteral("debt_balance")).toDouble();
        if (debt > 0)
            text += QStringLiteral(" · ") + t(QStringLiteral("message287")) + u' ' + formatCurrency(debt);
        auto* chip = new ChipButton(text);
        chip->setChecked(m_choice == QLatin1String("existing") && id == m_customerId);
        chip->setAlert(debt > 0);
        // Choosing is queued because chooseCustomer rebuilds the chips, which would remove the
        // chip whose click is still being handled.
        connect(chip, &QAbstractButton::clicked, this, [this, id] {
            QMetaObject::invokeMethod(
                this, [this, id] { chooseCustomer(id); }, Qt::QueuedConnection);
        });
        m_customerList->addWidget(chip);
    }
    // The new-customer chip appears only when the list is non-empty. With no customers, the form
    // or the switch button is the only way to a new customer.
    if (!m_customers.isEmpty()) {
        auto* fresh = new ChipButton(t(QStringLiteral("message258")));
        fresh->setObjectName(QStringLiteral("creditNewCustomerChip"));
        fresh->setChecked(m_choice == QLatin1String("new"));
        connect(fresh, &QAbstractButton::clicked, this,
            [this] { QMetaObject::invokeMethod(this, &CreditSaleDialog::chooseNewCustomer, Qt::QueuedConnection); });
        m_customerList->addWidget(fresh);
    }
}

void CreditSaleDialog::retranslate()
{
    // This sets captions only. The closing refresh redraws the to-record text and the confirm
    // title, which are translated there.
    m_title->setText(t(QStringLiteral("message282")));
    m_itemsMode->setText(t(QStringLiteral("debt.items")));
    m_amountMode->setText(t(QStringLiteral("debt.amountOnly")));
    m_amount->setLabel(t(QStringLiteral("digital.amount")));
    m_amountNote->setText(t(QStringLiteral("debt.amountOnlyNote")));
    m_noCustomers->setText(t(QStringLiteral("message288")));
    m_switchToNew->setTitle(t(QStringLiteral("message289")));
    m_name->setLabel(t(QStringLiteral("message041")));
    m_name->setPlaceholderText(t(QStringLiteral("message290")));
    m_phone->setLabel(t(QStringLiteral("message291")));
    m_note->setLabel(t(QStringLiteral("customer.note")));
    refresh();
}
