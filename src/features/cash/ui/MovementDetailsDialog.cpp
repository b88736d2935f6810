/*
 * Shows one sale movement of the cash log together with the invoice behind it, in a modal built as
 * a single vertical list of themed labels. showMovement draws the movement header at once, then
 * asks the services on a worker for the sale, its items with product names, and its returns. A
 * LatestRequest ticket lets only the newest request's answer land. Every visible change goes
 * through rebuild, which clears the body and writes all the labels again from m_movement,
 * m_invoice and m_loading. This also happens on a language change.
 */
#include "features/cash/ui/MovementDetailsDialog.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/ProductNameLookup.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "shell/kit/CashMovementRow.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QLocale>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMovementDetails, "tillvane.cash")

namespace {

// The movement time as the locale's short date followed by a 24-hour HH:mm time, with the epoch
// milliseconds read as local time.
QString mediumDateTime(qint64 epochMs)
{
    const QLocale locale(getLocale());
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(epochMs);
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" ")
        + locale.toString(when.time(), QStringLiteral("HH:mm"));
}

} // namespace

// The dialog starts hidden until showMovement opens it. The close request is routed to close() so
// that any pending load is cancelled as well as hidden.
MovementDetailsDialog::MovementDetailsDialog(ProtectedServices& services, QWidget* host)
    : Modal(host)
    , m_services(services)
    , m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("cashMovementDetails"));
    setMaximumBoxWidth(maxWidth);
    auto* content = new QWidget;
    content->setLayout(m_body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(Theme::Spacing::xs);
    setContent(content);
    connect(this, &Modal::closeRequested, this, &MovementDetailsDialog::close);
    hide();
}

// The old invoice is cleared and loading is set before rebuild, so the dialog opens at once
// showing only the movement's title, date and amount, with no leftover invoice. The ticket is
// taken first, so any answer still pending from an earlier movement no longer counts.
void MovementDetailsDialog::showMovement(const QJsonObject& movement)
{
    m_movement = movement;
    m_invoice = {};
    m_loading = true;
    const LatestRequest::Ticket request = m_requests.next();
    rebuild();
    open();
    // The sale id comes from the movement's source_id. A missing value gives an empty string,
    // which finds no sale.
    const QString saleId = movement.value(QStringLiteral("source_id")).toString();
    whenFinished(
        this, m_services.call([saleId](ServiceSet& services) {
            Invoice invoice;
            const QJsonValue sale = services.sales->getSaleById(saleId);
            // Anything other than an object, such as null for a missing sale, returns the invoice
            // with found false, and rebuild then shows it as unavailable.
            if (!sale.isObject())
                return invoice;
            invoice.found = true;
            invoice.sale = sale.toObject();
            for (const QJsonValue& item : services.sales->getSaleItems(saleId))
                invoice.items.append(withProductName(*services.products, item.toObject()));
            invoice.returns = services.returns->getReturnsBySale(saleId);
            return invoice;
        }),
        [this, request](const Invoice& invoice) {
            // Drops answers that belong to an earlier showMovement or that arrive after close().
            if (!m_requests.isCurrent(request))
                return;
            m_invoice = invoice;
            m_loading = false;
            rebuild();
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            // m_invoice was already cleared in showMovement, so found is false and the rebuild
            // shows the unavailable message under the movement header.
            qCWarning(lcMovementDetails) << "Failed to load invoice details:" << describeFailure(failure);
            m_loading = false;
            rebuild();
            emit loaded();
        });
}

// Invalidating the requests makes the callbacks of a load still in flight return early, so neither
// rebuild nor loaded follows a close.
void MovementDetailsDialog::close()
{
    m_requests.invalidate();
    hide();
}

// Reads back only the ThemedLabel widgets of the body, in layout order. addText only ever adds
// those labels.
QStringList MovementDetailsDialog::shownTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_body->count(); ++i) {
        if (auto* label = qobject_cast<ThemedLabel*>(m_body->itemAt(i)->widget()))
            texts.append(label->text());
    }
    return texts;
}

void MovementDetailsDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    // The texts come from t() at build time, so a language change needs a full rebuild.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void MovementDetailsDialog::addText(const QString& text, Theme::TextStyle style, Theme::ColorName color)
{
    auto* label = new ThemedLabel(style, color, ThemedLabel::Placement::Start);
    label->setText(text);
    m_body->addWidget(label);
}

// The title, date and signed amount always show. Everything after them waits for the load, and a
// failed or missing sale ends with the unavailable line.
void MovementDetailsDialog::rebuild()
{
    clearLayout(m_body);
    using TS = Theme::TextStyle;
    // The amount is read as a JSON double and truncated to whole minor units. A negative value
    // such as -1250 takes the danger colour, and zero or above takes the success colour.
    const qint64 minor = qint64(m_movement.value(QStringLiteral("amount_minor")).toDouble());
    addText(t(QStringLiteral("cash.invoiceDetails")), TS::H3, &Theme::Colors::textPrimary);
    addText(mediumDateTime(qint64(m_movement.value(QStringLiteral("created_at")).toDouble())), TS::Caption,
        &Theme::Colors::textMuted);
    addText(
        formatSignedCurrency(fromMinor(minor)), TS::H3, minor < 0 ? &Theme::Colors::danger : &Theme::Colors::success);
    if (m_loading)
        return;
    if (!m_invoice.found) {
        addText(t(QStringLiteral("cash.invoiceUnavailable")), TS::Body, &Theme::Colors::danger);
        return;
    }
    const QJsonObject& sale = m_invoice.sale;
    addText(sale.value(QStringLiteral("id")).toString(), TS::Mono, &Theme::Colors::textSecondary);
    addText(formatDateTime(qint64(sale.value(QStringLiteral("created_at")).toDouble())), TS::Caption,
        &Theme::Colors::textMuted);
    for (const QJsonValue& value : std::as_const(m_invoice.items)) {
        const QJsonObject item = value.toObject();
        const QString productId = item.value(QStringLiteral("product_id")).toString();
        QString name = item.value(QStringLiteral("product_name")).toString();
        if (name.isEmpty())
            name = t(QStringLiteral("cash.deletedProduct"));
        // Shown as the name, a multiplication sign, then the formatted quantity.
        addText(name + QStringLiteral(" \u00D7") + formatQuantity(item.value(QStringLiteral("quantity")).toDouble()),
            TS::Body, &Theme::Colors::textPrimary);
        // The line's sale amount is worked out here as price times quantity, so 2.5 × 3 gives 7.5
        // before roundMoney. The profit comes straight from the stored total_item_profit and is
        // not worked out.
        const double lineSale = item.value(QStringLiteral("selling_price")).toDouble()
            * item.value(QStringLiteral("quantity")).toDouble();
        addText(t(QStringLiteral("cash.lineSale")) + QStringLiteral(" : ") + formatCurrency(roundMoney(lineSale)),
            TS::Caption, &Theme::Colors::textSecondary);
        addText(t(QStringLiteral("cash.lineProfit")) + QStringLiteral(" : ")
                + formatCurrency(item.value(QStringLiteral("total_item_profit")).toDouble()),
            TS::Caption, &Theme::Colors::textSecondary);
        // Returns are matched to lines by product id, so each return of a product is listed under
        // every line of that product.
        for (const QJsonValue& returned : std::as_const(m_invoice.returns)) {
            const QJsonObject record = returned.toObject();
            if (record.value(QStringLiteral("product_id")).toString() != productId)
                continue;
            addText(t(QStringLiteral("cash.returnDetail"),
                        { { QStringLiteral("quantity"),
                              formatQuantity(record.value(QStringLiteral("quantity")).toDouble()) },
                            { QStringLiteral("date"),
                                formatDate(qint64(record.value(QStringLiteral("created_at")).toDouble())) } }),
                TS::Caption, &Theme::Colors::warning);
        }
    }
    // The totals are the sale's own net_amount and gross_profit fields, not sums of the lines
    // above.
    addText(t(QStringLiteral("cash.invoiceTotal")) + QStringLiteral(" : ")
            + formatCurrency(sale.value(QStringLiteral("net_amount")).toDouble()),
        TS::Body, &Theme::Colors::textPrimary);
    addText(t(QStringLiteral("cash.invoiceProfit")) + QStringLiteral(" : ")
            + formatCurrency(sale.value(QStringLiteral("gross_profit")).toDouble()),
        TS::Body, &Theme::Colors::textPrimary);
    // Notes made of only whitespace trim to empty and are left out.
    const QString notes = sale.value(QStringLiteral("notes")).toString().trimmed();
    if (!notes.isEmpty())
        addText(notes, TS::Caption, &Theme::Colors::textSecondary);
    addText(t(QStringLiteral("cash.profitNote")), TS::Caption, &Theme::Colors::textMuted);
}
