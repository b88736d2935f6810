/*
 * Shows one customer's debt in a modal and records payments against it. openFor resets all state,
 * shows the balance taken from the customer record and starts load(). load() fetches the unpaid
 * sales under a ticket, so an answer for an earlier customer, or one arriving after close(), is
 * ignored. rebuild() redraws the summary and the invoice lines from m_invoices. settle() sends the
 * whole debt, a typed amount or a single item's payment, lowers m_debt locally from the amount
 * collected, fetches the invoices again and emits settled. setBusy() holds every button still
 * while a payment is in flight.
 */
#include "features/customers/ui/DebtSettlementDialog.h"

#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/customers/services/CustomersRepository.h"
#include "services/ProtectedServices.h"
#include "shell/kit/AmountText.h"
#include "shell/kit/Button.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDebtDialog, "tillvane.customers")

namespace {

// One day and one hour in milliseconds, used by ageText.
constexpr qint64 dayMs = 86400000;
constexpr qint64 hourMs = 3600000;

// Builds a start-aligned themed label, with optional initial text, for the summary and detail
// rows.
ThemedLabel* label(Theme::TextStyle style, Theme::ColorName color, const QString& text = {})
{
    auto* out = new ThemedLabel(style, color, ThemedLabel::Placement::Start);
    out->setText(text);
    return out;
}

// A missing created_at reads as 0. The value is treated as milliseconds because rebuild subtracts
// it from Clock::nowMs().
qint64 createdAt(const QJsonObject& record)
{
    return qint64(record.value(QStringLiteral("created_at")).toDouble());
}

} // namespace

DebtSettlementDialog::DebtSettlementDialog(ProtectedServices& services, QWidget* host)
    : Modal(host)
    , m_services(services)
    , m_name(label(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_balance(label(Theme::TextStyle::H2, &Theme::Colors::danger))
    , m_summary(label(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_toggle(new Button(QString(), Button::Variant::Ghost))
    , m_details(new QWidget)
    , m_detailsLayout(new QVBoxLayout(m_details))
    , m_amount(new Input)
    , m_close(new Button(QString(), Button::Variant::Secondary))
    , m_settle(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("debtSettlementDialog"));
    m_summary->setObjectName(QStringLiteral("debtSummary"));
    m_toggle->setObjectName(QStringLiteral("debtDetailsToggle"));
    m_amount->setObjectName(QStringLiteral("debtAmount"));
    m_settle->setObjectName(QStringLiteral("debtSettle"));
    m_close->setObjectName(QStringLiteral("debtClose"));
    // The field shows the language's decimal mark whatever was typed, so a grouping point can
    // never pass for decimals unseen.
    m_amount->lineEdit()->setValidator(new DecimalDraftValidator(m_amount->lineEdit()));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_detailsLayout->setContentsMargins(0, 0, 0, 0);
    m_detailsLayout->setSpacing(Theme::Spacing::xs);
    // The invoice details start hidden; only the toggle shows them.
    m_details->hide();

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_name);
    layout->addWidget(m_balance);
    layout->addWidget(m_summary);
    layout->addWidget(m_toggle);
    layout->addWidget(m_details);
    layout->addWidget(m_amount);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_close, 1);
    buttons->addWidget(m_settle, 1);
    layout->addLayout(buttons);
    setContent(content);

    connect(
        m_toggle, &QAbstractButton::clicked, this, [this] { m_details->setVisible(!m_details->isVisibleTo(this)); });
    // No target means the payment is not tied to one item.
    connect(m_settle, &QAbstractButton::clicked, this, [this] { settle(std::nullopt); });
    connect(m_close, &QAbstractButton::clicked, this, &DebtSettlementDialog::close);
    // Modal's own close request also goes through close(), so a pending load is dropped that way
    // too.
    connect(this, &Modal::closeRequested, this, &DebtSettlementDialog::close);
    retranslate();
    // Stays hidden until openFor.
    hide();
}

// The balance comes from the customer record at once, so it shows while the invoices load.
// m_loading is set before rebuild() so the summary reads as loading and not as "no history".
void DebtSettlementDialog::openFor(const QJsonObject& customer)
{
    m_customerId = customer.value(QStringLiteral("id")).toString();
    m_customerName = customer.value(QStringLiteral("name")).toString();
    m_debt = customer.value(QStringLiteral("debt_balance")).toDouble();
    m_invoices = QJsonArray();
    m_amount->setText(QString());
    m_details->hide();
    setBusy(false);
    m_loading = true;
    retranslate();
    rebuild();
    open();
    load();
}

void DebtSettlementDialog::close()
{
    // Invalidating the ticket makes any load still running be ignored when it finishes.
    m_requests.invalidate();
    hide();
}

void DebtSettlementDialog::load()
{
    m_loading = true;
    const LatestRequest::Ticket request = m_requests.next();
    // The id is copied so the service call does not read m_customerId after another customer is
    // opened.
    const QString customerId = m_customerId;
    whenFinished(
        this, m_services.call([customerId](ServiceSet& services) {
            return services.customers->getUnpaidDebtSales(customerId);
        }),
        [this, request](const QJsonArray& invoices) {
            if (!m_requests.isCurrent(request))
                return;
            m_invoices = invoices;
            // The arrival time is the "now" for the debt's age, so the age stays fixed until the
            // next load.
            m_loadedAt = Clock::nowMs();
            m_loading = false;
            rebuild();
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            qCWarning(lcDebtDialog) << "Failed to load unpaid debt invoices:" << describeFailure(failure);
            // After a failure the list is empty, so the summary shows the no-history text and the
            // toggle is hidden.
            m_invoices = QJsonArray();
            m_loading = false;
            rebuild();
            emit loaded();
        });
}

// Negative spans count as zero. For example, 200,000,000 ms gives 2 days (172,800,000 ms), and the
// remaining 27,200,000 ms gives 7 whole hours.
QString DebtSettlementDialog::ageText(qint64 elapsedMs)
{
    const qint64 elapsed = qMax<qint64>(0, elapsedMs);
    return t(QStringLiteral("debt.age"),
        { { QStringLiteral("days"), elapsed / dayMs }, { QStringLiteral("hours"), (elapsed % dayMs) / hourMs } });
}

void DebtSettlementDialog::rebuild()
{
    m_name->setText(m_customerName);
    m_balance->setText(formatCurrency(m_debt));
    // Written as it would be typed: "7.455 DA" in Arabic would invite "7.455", which reads 7,46.
    m_amount->setPlaceholderText(formatEditableAmount(m_debt));

    // With no invoices the summary shows the loading text while a fetch is pending, otherwise the
    // no-history text.
    if (m_invoices.isEmpty()) {
        m_summary->setText(m_loading ? t(QStringLiteral("message035")) : t(QStringLiteral("debt.noHistory")));
    } else {
        // The oldest invoice is the smallest created_at, starting from the first invoice. Its date
        // is shown along with its age as of m_loadedAt.
        qint64 oldest = createdAt(m_invoices.first().toObject());
        for (const QJsonValue& value : std::as_const(m_invoices))
            oldest = qMin(oldest, createdAt(value.toObject()));
        m_summary->setText(t(QStringLiteral("debt.firstRecorded"), { { QStringLiteral("date"), formatDate(oldest) } })
            + QLatin1Char('\n') + ageText(m_loadedAt - oldest));
    }
    // The toggle appears only when there is something to show; the details' own visibility is left
    // as it was.
    m_toggle->setVisible(!m_invoices.isEmpty());

    // The old rows are removed first so a rebuild does not duplicate them.
    clearLayout(m_detailsLayout);
    for (const QJsonValue& value : std::as_const(m_invoices)) {
        const QJsonObject invoice = value.toObject();
        const QString saleId = invoice.value(QStringLiteral("id")).toString();
        // Each invoice heading shows the first six characters of its sale id and the amount still
        // owed on it.
        m_detailsLayout->addWidget(label(Theme::TextStyle::Body, &Theme::Colors::textPrimary,
            t(QStringLiteral("debt.invoice"), { { QStringLiteral("id"), saleId.left(6) } }) + QStringLiteral(" — ")
                + formatCurrency(invoice.value(QStringLiteral("remaining")).toDouble())));
        m_detailsLayout->addWidget(
            label(Theme::TextStyle::Caption, &Theme::Colors::textMuted, formatDate(createdAt(invoice))));
        for (const QJsonValue& itemValue : invoice.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = itemValue.toObject();
            const QString itemId = item.value(QStringLiteral("id")).toString();
            const double paid = item.value(QStringLiteral("paid_amount")).toDouble();
            const QString product = item.value(QStringLiteral("product_name")).toString();
            // A line with no product name gets the deleted-product text. Its total is price times
            // quantity, rounded: 3 × 45.5 gives 136.5. The amount already paid is appended only
            // when it is above 0.
            QString line = (product.isEmpty() ? t(QStringLiteral("cash.deletedProduct")) : product)
                + QStringLiteral(" — ")
                + formatCurrency(roundMoney(item.value(QStringLiteral("selling_price")).toDouble()
                    * item.value(QStringLiteral("quantity")).toDouble()));
            if (paid > 0)
                line += QStringLiteral(" · ") + formatCurrency(paid);
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(Theme::Spacing::sm, 0, 0, 0);
            rowLayout->addWidget(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, line), 1);
            // A fully paid item gets a label instead of a pay button.
            if (item.value(QStringLiteral("fully_paid")).toBool()) {
                rowLayout->addWidget(
                    label(Theme::TextStyle::Caption, &Theme::Colors::success, t(QStringLiteral("debt.itemPaid"))));
            } else {
                auto* pay = new Button(t(QStringLiteral("debt.payItem")), Button::Variant::Secondary);
                // payItemButtons() finds these buttons by the "payItem:" prefix of this name.
                pay->setObjectName(QStringLiteral("payItem:") + saleId + QLatin1Char(':') + itemId);
                pay->setSize(Button::Size::Small);
                // rebuild can run during a payment (on a language change, for instance), so new
                // buttons take the current busy state.
                pay->setEnabled(!m_busy);
                connect(pay, &QAbstractButton::clicked, this, [this, saleId, itemId] {
                    settle(DebtPaymentTarget { saleId, itemId });
                });
                rowLayout->addWidget(pay);
            }
            m_detailsLayout->addWidget(row);
        }
    }
}

// While a payment is in flight, further clicks are ignored, so the same payment is never sent
// twice.
void DebtSettlementDialog::settle(const std::optional<DebtPaymentTarget>& target)
{
    if (m_busy)
        return;
    const std::optional<double> typed = amountFromText(m_amount->text());
    // An empty, unreadable or zero amount falls back to the whole debt: an empty field with a debt
    // of 1500 sends 1500, while a typed 200 sends 200.
    const double amount = typed && *typed != 0 ? *typed : m_debt;
    // This also rejects a negative amount, a zero debt with an empty field, and NaN.
    if (!(amount > 0))
        return;
    setBusy(true);
    const QString customerId = m_customerId;
    whenFinished(
        this, m_services.call([customerId, amount, target](ServiceSet& services) {
            // With an item target, the amount is still the typed amount or the whole debt.
            return services.customers->recordDebtPayment(customerId, amount, target);
        }),
        [this](const QJsonObject& result) {
            const double collected = result.value(QStringLiteral("collected")).toDouble();
            // The balance drops by what the service reports as collected, rounded and never below
            // 0. A debt of 1500 with 200 collected leaves 1300; with 2000 collected it leaves 0.
            m_debt = qMax(0.0, roundMoney(m_debt - collected));
            setBusy(false);
            m_amount->setText(QString());
            // The new balance shows at once, then the invoices are fetched again to show which
            // lines are now paid.
            rebuild();
            load();
            emit settled(collected);
        },
        [this](const std::exception_ptr& failure) {
            // The dialog stays as it was; the shopkeeper can try again.
            qCWarning(lcDebtDialog) << "Debt settlement failed:" << describeFailure(failure);
            // On failure only the busy state is cleared, so the typed amount stays for another
            // try.
            setBusy(false);
        });
}

// Pay buttons built later take m_busy in rebuild; this loop covers those already on screen.
void DebtSettlementDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_settle->setLoading(busy);
    m_close->setEnabled(!busy);
    for (Button* pay : payItemButtons())
        pay->setEnabled(!busy);
}

bool DebtSettlementDialog::areDetailsShown() const
{
    return m_details->isVisibleTo(this);
}

QList<Button*> DebtSettlementDialog::payItemButtons() const
{
    QList<Button*> out;
    // Searches all descendant Buttons of m_details and keeps those whose name carries the pay-item
    // prefix.
    for (Button* button : m_details->findChildren<Button*>()) {
        if (button->objectName().startsWith(QStringLiteral("payItem:")))
            out.append(button);
    }
    return out;
}

QString DebtSettlementDialog::summaryText() const
{
    return m_summary->text();
}

void DebtSettlementDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Besides the fixed titles, the balance, summary and invoice lines are built in rebuild,
        // so they are redrawn too.
        rebuild();
    }
}

// Sets only the fixed titles; every text that depends on the customer's data comes from rebuild().
void DebtSettlementDialog::retranslate()
{
    m_toggle->setTitle(t(QStringLiteral("debt.details")));
    m_amount->setLabel(t(QStringLiteral("message156")));
    m_close->setTitle(t(QStringLiteral("message096")));
    m_settle->setTitle(t(QStringLiteral("message017")));
}
