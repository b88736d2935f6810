/*
 * Runs a three-step modal for recording returns. The user picks a customer (or the walk-in one),
 * picks one of their invoices, then sets quantities per line, a kind and a reason, and saves.
 * openFresh loads customers and sales in the background. Choosing an invoice loads its lines,
 * earlier returns and products into a ReturnDraft. Saving creates one return per drafted item in
 * sequence and then reloads the invoice. LatestRequest tickets drop answers that are out of date,
 * and m_loading and m_saving gate the buttons while work runs.
 */
#include "features/returns/ui/ReturnDialog.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/DirectionalText.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/returns/services/ReturnTypes.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/returns/ui/ReturnCard.h"
#include "features/returns/ui/ReturnChoiceRow.h"
#include "features/returns/ui/ReturnKinds.h"
#include "features/returns/ui/ReturnLineRow.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LayoutWidgets.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReturnDialog, "tillvane.returns.dialog")

namespace {

const QString kReturnIdField = QStringLiteral("id");

// The two lists that openFresh loads together on the service side and hands back in one piece.
struct ReturnChoices
{
    QJsonArray customers;
    QJsonArray sales;
};

ThemedLabel* dialogLabel(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    return layout;
}

// A sale of the walk-in customer has no customer_id, or an empty one.
QString saleCustomer(const QJsonObject& sale)
{
    // A missing customer_id reads as an empty string. That is the same id chooseCustomer uses for
    // the walk-in customer, so such sales are listed under it.
    return sale.value(QStringLiteral("customer_id")).toString();
}

} // namespace

// All three pages are built up front and the dialog is left hidden. openFresh, or stageStep
// through it, resets the dialog and shows it.
ReturnDialog::ReturnDialog(ProtectedServices& services, QWidget* host)
    : Modal(host)
    , m_services(services)
    , m_title(dialogLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_listsLoading(new LoadingState)
    , m_search(new SearchField)
    , m_customerList(new QVBoxLayout)
    , m_customerName(dialogLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_invoiceList(new QVBoxLayout)
    , m_noInvoices(dialogLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted))
    , m_linesLoading(new LoadingState)
    , m_detailBody(new QWidget)
    , m_summary(dialogLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_lineList(new QVBoxLayout)
    , m_wholeInvoice(new Button(QString(), Button::Variant::Secondary))
    , m_kindTitle(dialogLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_kinds(new ChoiceButtons)
    , m_reason(new Input)
    , m_previewTitle(dialogLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_preview(dialogLabel(Theme::TextStyle::H3, &Theme::Colors::warning))
    , m_done(dialogLabel(Theme::TextStyle::Body, &Theme::Colors::success))
    , m_back(new Button(QString(), Button::Variant::Secondary))
    , m_save(new Button(QString(), Button::Variant::Primary))
    , m_kind(ReturnTypes::Refunded)
{
    setObjectName(QStringLiteral("returnDialog"));
    setMaximumBoxWidth(520);
    m_title->setObjectName(QStringLiteral("returnDialogTitle"));
    m_search->setObjectName(QStringLiteral("returnCustomerSearch"));
    m_noInvoices->setObjectName(QStringLiteral("returnNoInvoices"));
    m_wholeInvoice->setObjectName(QStringLiteral("returnWholeInvoice"));
    m_reason->setObjectName(QStringLiteral("returnReason"));
    m_preview->setObjectName(QStringLiteral("returnPreview"));
    m_done->setObjectName(QStringLiteral("returnDone"));
    m_back->setObjectName(QStringLiteral("returnBack"));
    m_save->setObjectName(QStringLiteral("returnSave"));
    // There is one choice per kind that ReturnKinds lists, keyed by the kind string that m_kind
    // and createReturn use.
    for (const QString& kind : ReturnKinds::all())
        m_kinds->addChoice(kind, ReturnKinds::labelKey(kind));

    m_customersPage = buildCustomersPage();
    m_invoicesPage = buildInvoicesPage();
    m_detailPage = buildDetailPage();
    auto* content = new QWidget;
    auto* layout = pageLayout(content);
    layout->addWidget(m_title);
    // Pages shown one at a time rather than stacked, so the box is as tall as the step needs.
    layout->addWidget(m_customersPage);
    layout->addWidget(m_invoicesPage);
    layout->addWidget(m_detailPage);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_back, 1);
    buttons->addWidget(m_save, 1);
    layout->addLayout(buttons);
    setContent(content);

    connect(m_search, &SearchField::textEdited, this, &ReturnDialog::rebuildCustomers);
    connect(m_wholeInvoice, &QAbstractButton::clicked, this, &ReturnDialog::returnWholeInvoice);
    connect(m_kinds, &ChoiceButtons::chosen, this, &ReturnDialog::chooseKind);
    // Enter in the reason field saves just like the Save button. requestSave checks the step and
    // the button state itself.
    connect(m_reason->lineEdit(), &QLineEdit::returnPressed, this, &ReturnDialog::requestSave);
    connect(m_back, &QAbstractButton::clicked, this, &ReturnDialog::goBack);
    connect(m_save, &QAbstractButton::clicked, this, &ReturnDialog::requestSave);
    connect(this, &Modal::closeRequested, this, &ReturnDialog::close);
    retranslate();
    // The dialog starts on the customer step, so only that page and its title are set up before
    // the first opening.
    showStep(Step::Customers);
    hide();
}

QWidget* ReturnDialog::buildCustomersPage()
{
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(m_search);
    layout->addWidget(m_listsLoading);
    m_customerList->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_customerList);
    return page;
}

QWidget* ReturnDialog::buildInvoicesPage()
{
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    m_customerName->setFont(Theme::font(Theme::TextStyle::Body, QFont::DemiBold));
    layout->addWidget(m_customerName);
    layout->addWidget(m_noInvoices);
    m_invoiceList->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_invoiceList);
    return page;
}

QWidget* ReturnDialog::buildDetailPage()
{
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(m_linesLoading);
    layout->addWidget(m_detailBody);
    // m_detailBody holds everything except the loading state, so hiding it while lines load leaves
    // only the loading state visible.
    QVBoxLayout* body = pageLayout(m_detailBody);
    body->addWidget(m_summary);
    m_lineList->setSpacing(Theme::Spacing::sm);
    body->addLayout(m_lineList);
    body->addWidget(m_wholeInvoice);
    body->addWidget(m_kindTitle);
    body->addWidget(m_kinds);
    body->addWidget(m_reason);
    body->addWidget(m_previewTitle);
    body->addWidget(m_preview);
    body->addWidget(m_done);
    return page;
}

void ReturnDialog::openFresh()
{
    m_customers = {};
    m_sales = {};
    m_customerId.clear();
    m_sale = {};
    m_draft = {};
    m_kind = ReturnTypes::Refunded;
    m_search->setText(QString());
    m_reason->setText(QString());
    m_done->hide();
    // Invalidating the line ticket drops any invoice load still running from an earlier session.
    m_lineRequests.invalidate();
    clearLayout(m_customerList);
    clearLayout(m_invoiceList);
    clearLayout(m_lineList);
    // m_loading makes rebuildCustomers show no rows until the lists arrive.
    m_loading = true;
    m_listsLoading->show();
    showStep(Step::Customers);
    open();
    m_search->focusField();

    // Each call takes a new ticket, so an answer from an older openFresh fails isCurrent and is
    // ignored.
    const LatestRequest::Ticket request = m_listRequests.next();
    const auto loadedLists = [this, request](const ReturnChoices& choices) {
        if (!m_listRequests.isCurrent(request))
            return;
        m_customers = choices.customers;
        m_sales = choices.sales;
        m_loading = false;
        m_listsLoading->hide();
        rebuildCustomers();
        // If the invoices page is already showing, it was built from empty sales, so it is
        // refilled as well.
        if (m_step == Step::Invoices)
            rebuildInvoices();
        emit loaded();
    };
    whenFinished(this, m_services.call([](ServiceSet& services) {
        ReturnChoices choices;
        choices.customers = services.customers->getAllCustomers();
        choices.sales = services.sales->getAllSales(latestSales);
        return choices;
    }),
        loadedLists, [loadedLists](const std::exception_ptr& failure) {
            // Nothing to choose from rather than an error: the dialog stays usable to close.
            qCWarning(lcReturnDialog) << "Error loading customers and sales:" << describeFailure(failure);
            // Empty lists go down the same path, so loading ends and the walk-in row still
            // appears.
            loadedLists({});
        });
}

void ReturnDialog::close()
{
    // This only hides the dialog. State stays until the next openFresh, and loads that are still
    // running may still arrive.
    hide();
}

void ReturnDialog::showStep(Step step)
{
    m_step = step;
    m_customersPage->setVisible(step == Step::Customers);
    m_invoicesPage->setVisible(step == Step::Invoices);
    m_detailPage->setVisible(step == Step::Detail);
    m_save->setVisible(step == Step::Detail);
    retranslate();
    // Refreshing the detail on every step change keeps Save disabled outside the detail step.
    refreshDetail();
}

void ReturnDialog::chooseCustomer(const QString& id)
{
    m_customerId = id;
    // The empty id stands for the walk-in customer and shows its translated name instead of a
    // lookup.
    m_customerName->setText(id.isEmpty() ? t(QStringLiteral("ret.general")) : customerName(id));
    showStep(Step::Invoices);
    rebuildInvoices();
    // Focus goes to the first invoice so the keyboard can carry on. With no invoices it falls back
    // to Back.
    if (const QList<ReturnChoiceRow*> rows = invoiceRows(); !rows.isEmpty())
        rows.first()->setFocus();
    else
        m_back->setFocus();
}

void ReturnDialog::chooseInvoice(const QString& saleId)
{
    m_sale = {};
    // The last sale with a matching id wins. An id that is not among the loaded sales leaves the
    // dialog where it is.
    for (const QJsonValue& value : std::as_const(m_sales)) {
        if (value.toObject().value(kReturnIdField).toString() == saleId)
            m_sale = value.toObject();
    }
    if (m_sale.isEmpty())
        return;
    m_done->hide();
    showStep(Step::Detail);
    // Passing false discards the previous invoice's draft and rows and shows the loading state.
    loadInvoice(false);
}

void ReturnDialog::goBack()
{
    switch (m_step) {
    case Step::Customers:
        close();
        break;
    case Step::Invoices:
        showStep(Step::Customers);
        m_search->focusField();
        break;
    case Step::Detail:
        // Leaving the detail step invalidates the line ticket, so a load still running can't
        // refill a page that is no longer shown.
        m_lineRequests.invalidate();
        m_done->hide();
        showStep(Step::Invoices);
        rebuildInvoices();
        break;
    }
}

void ReturnDialog::loadInvoice(bool keepResult)
{
    const QString saleId = m_sale.value(kReturnIdField).toString();
    const LatestRequest::Ticket request = m_lineRequests.next();
    m_loading = true;
    // With keepResult, the current rows and the done message stay in place during the reload after
    // a save, instead of being swapped for the loading state.
    if (!keepResult) {
        m_draft = {};
        clearLayout(m_lineList);
        m_linesLoading->show();
        m_detailBody->hide();
    }
    refreshDetail();
    const auto loadedLines = [this, request](const SaleLines& invoice) {
        if (!m_lineRequests.isCurrent(request))
            return;
        // The invoice as stored now: a refund just saved has lowered its net amount.
        if (invoice.sale.isObject())
            m_sale = invoice.sale.toObject();
        m_draft = ReturnDraft(invoice.lines, invoice.returns, invoice.products);
        m_loading = false;
        m_linesLoading->hide();
        m_detailBody->show();
        rebuildLines();
        emit loaded();
    };
    whenFinished(this, m_services.call([saleId](ServiceSet& services) {
        SaleLines loaded;
        loaded.sale = services.sales->getSaleById(saleId);
        loaded.lines = services.sales->getSaleItems(saleId);
        // Reads that fail give nothing: no earlier returns, no product (shown as deleted).
        loaded.returns = services.returns->getReturnsBySale(saleId);
        // Each product is fetched once, even when several lines share it.
        for (const QJsonValue& value : std::as_const(loaded.lines)) {
            const QString productId = value.toObject().value(QStringLiteral("product_id")).toString();
            if (loaded.products.contains(productId))
                continue;
            const QJsonValue product = services.products->getProductById(productId);
            if (product.isObject())
                loaded.products.insert(productId, product.toObject());
        }
        return loaded;
    }),
        loadedLines, [loadedLines](const std::exception_ptr& failure) {
            qCWarning(lcReturnDialog) << "Error loading the invoice's lines:" << describeFailure(failure);
            // A failed load runs the same path with an empty SaleLines, so loading still ends and
            // the body is shown.
            loadedLines({});
        });
}

void ReturnDialog::rebuildCustomers()
{
    // The code notes whether focus is on a row rather than the search box before the rows go, so
    // focus can move to the new first row.
    const bool focusInside = m_customersPage->isAncestorOf(focusWidget()) && focusWidget() != m_search->lineEdit();
    // A row's own activation rebuilds the list: its deletion waits for the event loop.
    clearLayout(m_customerList, WidgetDeletion::Deferred);
    // While the lists load, the page shows no rows at all, not even the walk-in one.
    if (m_loading)
        return;
    // The search is a case-insensitive substring match on the trimmed text, so 'sho' keeps a
    // customer named 'Corner Shop'.
    const QString search = m_search->text().trimmed().toLower();
    const auto addRow = [this](const QString& title, const QString& id) {
        auto* row = new ReturnChoiceRow(title, QString());
        connect(row, &ActivatableCard::activated, this, [this, id] { chooseCustomer(id); });
        m_customerList->addWidget(row);
        return row;
    };
    // The walk-in row always comes first and is never filtered by the search.
    ReturnChoiceRow* first = addRow(t(QStringLiteral("ret.general")), QString());
    for (const QJsonValue& value : std::as_const(m_customers)) {
        const QJsonObject customer = value.toObject();
        const QString name = customer.value(QStringLiteral("name")).toString();
        if (!search.isEmpty() && !name.toLower().contains(search))
            continue;
        addRow(name, customer.value(kReturnIdField).toString());
    }
    if (focusInside)
        first->setFocus();
}

void ReturnDialog::rebuildInvoices()
{
    clearLayout(m_invoiceList, WidgetDeletion::Deferred);
    int shown = 0;
    for (const QJsonValue& value : std::as_const(m_sales)) {
        const QJsonObject sale = value.toObject();
        // Only this customer's invoices are listed. For the walk-in choice, that is every sale
        // with no customer_id or an empty one.
        if (saleCustomer(sale) != m_customerId)
            continue;
        const QString id = sale.value(kReturnIdField).toString();
        // The amount is the title. The date, the short invoice reference and the payment method
        // form the second line, and the last two are isolated left to right so they keep their
        // order in Arabic.
        auto* row = new ReturnChoiceRow(formatCurrency(sale.value(QStringLiteral("net_amount")).toDouble()),
            formatDate(qint64(sale.value(QStringLiteral("created_at")).toDouble())) + QStringLiteral(" · ")
                + ReturnCard::invoiceReference(id) + QStringLiteral(" · ")
                + leftToRightIsolated(sale.value(QStringLiteral("payment_method")).toString()));
        connect(row, &ActivatableCard::activated, this, [this, id] { chooseInvoice(id); });
        m_invoiceList->addWidget(row);
        ++shown;
    }
    // The note about having no invoices waits for loading to end, so it doesn't flash before the
    // sales arrive.
    m_noInvoices->setVisible(shown == 0 && !m_loading);
}

void ReturnDialog::rebuildLines()
{
    // The rows are cleared at once, unlike the choice lists, because no line row's own handler
    // calls this rebuild.
    clearLayout(m_lineList);
    ReturnLineRow* first = nullptr;
    for (const ReturnDraft::Row& line : m_draft.rows()) {
        // Each row is bounded by what the draft reports as still returnable for its product.
        auto* row = new ReturnLineRow(line.line, line.product, m_draft.remaining(line.productId));
        row->showQuantity(m_draft.quantity(line.productId));
        connect(row, &ReturnLineRow::quantityTyped, this, &ReturnDialog::applyQuantity);
        connect(row, &ReturnLineRow::stepRequested, this, [this](const QString& productId, double step) {
            // A step adds to the draft's current quantity, and applyQuantity passes the sum on to
            // the draft.
            applyQuantity(productId, m_draft.quantity(productId) + step);
        });
        connect(row, &ReturnLineRow::submitted, this, &ReturnDialog::requestSave);
        m_lineList->addWidget(row);
        if (!first)
            first = row;
    }
    refreshDetail();
    // Focus moves only while the dialog is visible, so a reload in the background doesn't take
    // focus.
    if (first && isVisible())
        first->quantityInput()->lineEdit()->setFocus();
}

void ReturnDialog::setQuantity(const QString& productId, double quantity)
{
    // This is a public entry to the same path the rows use.
    applyQuantity(productId, quantity);
}

void ReturnDialog::applyQuantity(const QString& productId, double quantity)
{
    // Edits are ignored while a save is running, so the draft stays as it was confirmed.
    if (m_saving)
        return;
    // The draft's answer, not the value typed, is what that product's rows show.
    const double kept = m_draft.setQuantity(productId, quantity);
    for (ReturnLineRow* row : lineRows()) {
        if (row->productId() == productId)
            row->showQuantity(kept);
    }
    refreshDetail();
}

void ReturnDialog::returnWholeInvoice()
{
    if (m_saving)
        return;
    // After the draft takes everything, each row reads its own quantity back from the draft.
    m_draft.returnEverything();
    for (ReturnLineRow* row : lineRows())
        row->showQuantity(m_draft.quantity(row->productId()));
    refreshDetail();
}

void ReturnDialog::chooseKind(const QString& kind)
{
    m_kind = kind;
    refreshDetail();
}

void ReturnDialog::refreshDetail()
{
    m_kinds->setCurrent(m_kind);
    // The refund preview and its title appear only for refunded returns.
    const bool refunded = m_kind == ReturnTypes::Refunded;
    m_previewTitle->setVisible(refunded);
    m_preview->setVisible(refunded);
    // The preview comes from the draft and the invoice's net_amount, the same field createReturn
    // caps each refund at.
    m_preview->setText(formatCurrency(m_draft.refundPreview(invoiceNet())));
    m_summary->setText(formatCurrency(invoiceNet().toDouble()) + QStringLiteral(" · ")
        + formatDate(qint64(m_sale.value(QStringLiteral("created_at")).toDouble())));
    // Save needs the detail step, some quantity in the draft, and no save or load running.
    m_save->setEnabled(m_step == Step::Detail && m_draft.hasQuantity() && !m_saving && !m_loading);
    m_save->setLoading(m_saving);
    m_back->setEnabled(!m_saving);
    m_wholeInvoice->setEnabled(!m_saving);
    for (ReturnLineRow* row : lineRows())
        row->setEditable(!m_saving);
}

QJsonValue ReturnDialog::invoiceNet() const
{
    return m_sale.value(QStringLiteral("net_amount"));
}

void ReturnDialog::requestSave()
{
    // Enter in the reason field or in a line can reach here, and it does nothing unless Save
    // itself could be clicked.
    if (m_step != Step::Detail || !m_save->isEnabled())
        return;
    // Items, kind and reason are copied now, so edits made while the confirmation is open don't
    // change what is saved.
    const QList<ReturnDraft::Item> items = m_draft.items();
    const QString kind = m_kind;
    const QString reason = m_reason->text().trimmed();
    const QString message = kind == ReturnTypes::Refunded ? t(QStringLiteral("ret.confirmBody"),
                                { { QStringLiteral("total"), formatCurrency(m_draft.refundPreview(invoiceNet())) } })
                                                          : t(QStringLiteral("ret.confirmTitle"));
    confirmAction({ t(QStringLiteral("ret.confirmTitle")), message, t(QStringLiteral("message045")),
                      t(QStringLiteral("message044")), false },
        [this, guard = QPointer<ReturnDialog>(this), items, kind, reason](bool confirmed) {
            if (!confirmed || !guard || m_saving)
                return;
            m_saving = true;
            m_done->hide();
            refreshDetail();
            saveFrom(0, items, kind, reason);
        });
}

void ReturnDialog::saveFrom(
    int index, const QList<ReturnDraft::Item>& items, const QString& kind, const QString& reason)
{
    // Past the last item every return is stored, so the save ends as complete.
    if (index >= items.size()) {
        finishSave(true, {});
        return;
    }
    // Each item is its own createReturn call and its own transaction, and the next item starts
    // only after this one succeeds.
    QJsonObject input { { QStringLiteral("sale_id"), m_sale.value(kReturnIdField).toString() },
        { QStringLiteral("product_id"), items.at(index).productId },
        { QStringLiteral("quantity"), items.at(index).quantity }, { QStringLiteral("return_type"), kind } };
    if (!reason.isEmpty())
        input.insert(QStringLiteral("reason"), reason);
    whenFinished(
        this, m_services.call([input](ServiceSet& services) { return services.returns->createReturn(input); }),
        [this, index, items, kind, reason](const QString&) { saveFrom(index + 1, items, kind, reason); },
        [this, index](const std::exception_ptr& failure) {
            // Earlier items are already stored when a later one fails, so listeners hear that the
            // returns changed before the error is shown.
            if (index > 0)
                emit returnsChanged();
            finishSave(false, failure);
        });
}

void ReturnDialog::finishSave(bool complete, const std::exception_ptr& failure)
{
    m_saving = false;
    if (complete) {
        emit returnsChanged();
        m_done->show();
    } else {
        qCWarning(lcReturnDialog) << "Error saving a return:" << describeFailure(failure);
        notify({ t(QStringLiteral("message022")), errorMessage(failure, t(QStringLiteral("message425"))) }, {});
    }
    // What is left to return has changed (or not, on a refusal): the rows come back from the store.
    loadInvoice(true);
    // This is emitted once the reload has started, not once it ends.
    emit saveFinished();
}

// Opens the dialog and, once the lists load, moves to the given step on its own. The Customers
// step needs nothing more.
void ReturnDialog::stageStep(Step step)
{
    openFresh();
    if (step == Step::Customers)
        return;
    connect(
        this, &ReturnDialog::loaded, this,
        [this, step] {
            // The first customer (or the walk-in one) with an invoice, and its first invoice.
            for (const QJsonValue& value : std::as_const(m_sales)) {
                const QJsonObject sale = value.toObject();
                // The first loaded sale decides the customer and, for Detail, the invoice as well.
                // With no sales, the dialog stays on Customers.
                chooseCustomer(saleCustomer(sale));
                if (step == Step::Detail) {
                    // This is connected before chooseInvoice starts the line load, so it fires
                    // when the invoice's lines arrive and returns the whole invoice.
                    connect(
                        this, &ReturnDialog::loaded, this, [this] { returnWholeInvoice(); }, Qt::SingleShotConnection);
                    chooseInvoice(sale.value(kReturnIdField).toString());
                }
                return;
            }
        },
        Qt::SingleShotConnection);
}

QString ReturnDialog::customerName(const QString& id) const
{
    // The name is empty when the id is not among the loaded customers.
    for (const QJsonValue& value : m_customers) {
        if (value.toObject().value(kReturnIdField).toString() == id)
            return value.toObject().value(QStringLiteral("name")).toString();
    }
    return QString();
}

QString ReturnDialog::titleText() const
{
    return m_title->text();
}

QList<ReturnChoiceRow*> ReturnDialog::customerRows() const
{
    return widgetsInLayout<ReturnChoiceRow>(m_customerList);
}

QList<ReturnChoiceRow*> ReturnDialog::invoiceRows() const
{
    return widgetsInLayout<ReturnChoiceRow>(m_invoiceList);
}

QList<ReturnLineRow*> ReturnDialog::lineRows() const
{
    return widgetsInLayout<ReturnLineRow>(m_lineList);
}

QString ReturnDialog::chosenCustomerText() const
{
    return m_customerName->text();
}

bool ReturnDialog::showsNoInvoices() const
{
    // isVisibleTo(this) ignores whether the dialog itself is showing, so it answers even while the
    // dialog is hidden.
    return m_noInvoices->isVisibleTo(this);
}

QString ReturnDialog::invoiceSummary() const
{
    return m_summary->text();
}

bool ReturnDialog::showsPreview() const
{
    return m_preview->isVisibleTo(this);
}

QString ReturnDialog::previewText() const
{
    return m_preview->text();
}

bool ReturnDialog::showsDone() const
{
    return m_done->isVisibleTo(this);
}

QString ReturnDialog::doneText() const
{
    return m_done->text();
}

void ReturnDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The rows are rebuilt because their texts, such as the walk-in title and the formatted
        // amounts and dates, are made in the current language.
        rebuildCustomers();
        // A named customer keeps its stored name, so only the walk-in title needs translating
        // again.
        if (m_customerId.isEmpty())
            m_customerName->setText(t(QStringLiteral("ret.general")));
        rebuildInvoices();
        refreshDetail();
    }
}

void ReturnDialog::retranslate()
{
    // The title and the Back text follow the step. Back closes the dialog on the first step and
    // steps back on the others, as goBack does.
    switch (m_step) {
    case Step::Customers:
        m_title->setText(t(QStringLiteral("ret.stepCustomers")));
        m_back->setTitle(t(QStringLiteral("message044")));
        break;
    case Step::Invoices:
        m_title->setText(t(QStringLiteral("ret.stepInvoices")));
        m_back->setTitle(t(QStringLiteral("ret.back")));
        break;
    case Step::Detail:
        m_title->setText(t(QStringLiteral("ret.stepDetail")));
        m_back->setTitle(t(QStringLiteral("ret.back")));
        break;
    }
    m_listsLoading->setMessage(t(QStringLiteral("message035")));
    m_linesLoading->setMessage(t(QStringLiteral("message035")));
    m_search->setPlaceholderText(t(QStringLiteral("ret.searchCustomer")));
    m_noInvoices->setText(t(QStringLiteral("ret.noInvoices")));
    m_wholeInvoice->setTitle(t(QStringLiteral("ret.wholeInvoice")));
    m_kindTitle->setText(t(QStringLiteral("message440")));
    m_reason->setLabel(t(QStringLiteral("message441")));
    m_reason->setPlaceholderText(t(QStringLiteral("message132")));
    m_previewTitle->setText(t(QStringLiteral("ret.refundPreview")));
    m_done->setText(t(QStringLiteral("ret.done")));
    m_save->setTitle(t(QStringLiteral("message045")));
}
