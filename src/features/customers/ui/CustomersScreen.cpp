/*
 * Lists the shop's customers and moves a stacked widget between a loading page, an error page, an
 * empty page and the scrolling list of cards. reload() fetches every customer through the
 * protected services, keeps only the newest answer in m_customers, and hands off to display(),
 * which filters that copy by the search text and rebuilds the cards. Adding runs from the form
 * dialog's saveRequested into createCustomer, and deleting runs through a confirmation. After
 * either succeeds, and after the settlement dialog reports a payment, the screen calls reload()
 * again. Both dialogs sit on the parent window when there is one, so the destructor deletes them
 * itself.
 */
#include "features/customers/ui/CustomersScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/customers/ui/CustomerCard.h"
#include "features/customers/ui/DebtSettlementDialog.h"
#include "services/ProtectedServices.h"
#include "shell/kit/Button.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/MissingPhoneConfirmation.h"
#include "shell/kit/SearchField.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// The debt dialog logs under this same category name.
Q_LOGGING_CATEGORY(lcCustomersScreen, "tillvane.customers")

CustomersScreen::CustomersScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_search(new SearchField)
    , m_add(new Button(QString(), Button::Variant::Primary))
    , m_states(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_error(new EmptyState)
    , m_empty(new EmptyState)
    , m_listPage(new QWidget)
    , m_list(new QVBoxLayout)
    , m_form(new CustomerFormDialog(CustomerFormDialog::Purpose::Register, parent ? parent : this))
    , m_settlement(new DebtSettlementDialog(services, parent ? parent : this))
{
    setObjectName(QStringLiteral("customersScreen"));
    m_add->setObjectName(QStringLiteral("customersAdd"));
    m_error->setObjectName(QStringLiteral("customersError"));
    m_empty->setObjectName(QStringLiteral("customersEmpty"));

    auto* top = new QHBoxLayout;
    top->setSpacing(Theme::Spacing::sm);
    top->addWidget(m_search, 1);
    top->addWidget(m_add);

    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(Theme::Spacing::xs);
    listColumn->addLayout(m_list);
    listColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_listPage);

    // The loading page is added first, so it is the current page before any reload.
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_error);
    m_states->addWidget(m_empty);
    // showsList() compares against the scroll area, not m_listPage, because the scroll area is the
    // page in the stack.
    m_listScroll = scroll;
    m_states->addWidget(scroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, 0);
    // Cards read better at a shop's usual width than stretched across a large screen.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width, Theme::ContentColumn::list.minMargin);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addLayout(top);
    layout->addWidget(m_states, 1);

    // Typing only re-filters the list already fetched; it sends no new request.
    connect(m_search, &SearchField::textEdited, this, &CustomersScreen::display);
    connect(m_add, &QAbstractButton::clicked, m_form.data(), &CustomerFormDialog::openEmpty);
    connect(m_form.data(), &CustomerFormDialog::saveRequested, this, &CustomersScreen::createCustomer);
    // A recorded payment changes the balances on the cards, so the whole list is fetched again.
    connect(m_settlement.data(), &DebtSettlementDialog::settled, this, &CustomersScreen::reload);
    // The buttons and states are built with empty texts; this fills them in for the current
    // language.
    retranslate();
}

// The dialogs are parented to the window when one is given, so they would outlive the screen. A
// QPointer whose dialog is already gone yields null, and deleting null does nothing.
CustomersScreen::~CustomersScreen()
{
    // The dialogs live on the window; they go with the screen.
    delete m_form.data();
    delete m_settlement.data();
}

// Any value other than "done" or "settle" does nothing, and so does "settle" when no shown card
// owes anything.
void CustomersScreen::stageForScreenshot(const QString& what)
{
    if (what == QLatin1String("done")) {
        m_settlement->close();
        return;
    }
    for (CustomerCard* card : cards()) {
        if (what == QLatin1String("settle") && card->customer().value(QStringLiteral("debt_balance")).toDouble() > 0) {
            m_settlement->openFor(card->customer());
            return;
        }
    }
}

// Each call takes a new ticket, so when several reloads overlap, only the last one's answer is
// used. The loading page appears only until the first successful load, so later reloads leave the
// current list on screen.
void CustomersScreen::reload()
{
    m_loading = true;
    const LatestRequest::Ticket request = m_requests.next();
    if (!m_loadedOnce)
        m_states->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) { return services.customers->getAllCustomers(); }),
        [this, request](const QJsonArray& customers) {
            // An answer to an older request is dropped here so it cannot overwrite newer data.
            if (!m_requests.isCurrent(request))
                return;
            m_customers = customers;
            m_loading = false;
            m_loadedOnce = true;
            m_failed = false;
            display();
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            // A failure shows the error page even if a list was shown before. m_failed then keeps
            // display() from replacing that page until a later success.
            qCWarning(lcCustomersScreen) << "Error fetching customers:" << describeFailure(failure);
            m_loading = false;
            m_failed = true;
            m_states->setCurrentWidget(m_error);
            emit loaded();
        });
}

// An empty search matches everyone. The name check ignores case, so "ALI" matches "Ali Ben", but
// the phone is compared as typed, so "0555" matches "0555 12 34". A missing name or phone reads as
// an empty string and matches no non-empty search.
bool CustomersScreen::matches(const QJsonObject& customer, const QString& search)
{
    if (search.isEmpty())
        return true;
    return customer.value(QStringLiteral("name")).toString().toLower().contains(search.toLower())
        || customer.value(QStringLiteral("phone")).toString().contains(search);
}

void CustomersScreen::display()
{
    // Until data has loaded, or after a failure, the loading or error page stays in place.
    if (m_failed || !m_loadedOnce)
        return;
    // The old cards are removed first; otherwise a new search would add to them.
    clearLayout(m_list);
    const QString search = m_search->text();
    for (const QJsonValue& value : std::as_const(m_customers)) {
        const QJsonObject customer = value.toObject();
        if (!matches(customer, search))
            continue;
        auto* card = new CustomerCard(customer);
        connect(card, &CustomerCard::settleRequested, m_settlement.data(), &DebtSettlementDialog::openFor);
        connect(card, &CustomerCard::deleteRequested, this, &CustomersScreen::confirmDelete);
        m_list->addWidget(card);
    }
    // With an empty search every customer matches, so zero cards then means there are no customers
    // at all, which is why the message key depends on the search.
    if (m_list->count() == 0) {
        m_empty->setTitle(t(QStringLiteral("message038")));
        m_empty->setMessage(t(search.isEmpty() ? QStringLiteral("message040") : QStringLiteral("message039")));
        m_states->setCurrentWidget(m_empty);
    } else {
        m_states->setCurrentWidget(m_listScroll);
    }
}

// A name that is empty or only spaces is refused before any service call. Phone and note are
// passed on untrimmed.
void CustomersScreen::createCustomer(const QString& name, const QString& phone, const QString& note)
{
    if (name.trimmed().isEmpty()) {
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("message046")) }, {});
        return;
    }
    const QJsonObject input { { QStringLiteral("name"), name }, { QStringLiteral("phone"), phone },
        { QStringLiteral("note"), note } };
    // create may run only after confirmMissingPhoneThen gets an answer, so it checks that the
    // screen still exists before touching it.
    const auto create = [this, input, guard = QPointer<CustomersScreen>(this)] {
        if (!guard)
            return;
        m_form->setBusy(true);
        whenFinished(
            this, m_services.call([input](ServiceSet& services) { return services.customers->createCustomer(input); }),
            [this](const QString&) {
                // On success the form is reset and closed, and the list is fetched again to show
                // the new customer.
                m_form->setBusy(false);
                m_form->clearFields();
                m_form->close();
                reload();
            },
            [this](const std::exception_ptr& failure) {
                m_form->setBusy(false);
                // errorMessage falls back to the second text when the failure carries no usable
                // message.
                notify({ t(QStringLiteral("message022")), errorMessage(failure, t(QStringLiteral("message023"))) }, {});
            });
    };
    // The phone goes to confirmMissingPhoneThen, which decides when create runs.
    confirmMissingPhoneThen(phone, t(QStringLiteral("message044")), create);
}

// The id and name are copied out of the record before the confirmation, so the callback does not
// depend on the card that sent the request.
void CustomersScreen::confirmDelete(const QJsonObject& customer)
{
    const QString id = customer.value(QStringLiteral("id")).toString();
    const QString name = customer.value(QStringLiteral("name")).toString();
    confirmAction(
        { t(QStringLiteral("message024")), t(QStringLiteral("message025"), { { QStringLiteral("value0"), name } }),
            t(QStringLiteral("message019")), t(QStringLiteral("message044")), true },
        [this, id, guard = QPointer<CustomersScreen>(this)](bool confirmed) {
            // A refusal, or a screen destroyed while the question was open, ends here without any
            // call.
            if (!confirmed || !guard)
                return;
            whenFinished(
                this, m_services.call([id](ServiceSet& services) { services.customers->deleteCustomer(id); }),
                [this] { reload(); },
                [this](const std::exception_ptr& failure) {
                    qCWarning(lcCustomersScreen) << "Failed to delete customer:" << describeFailure(failure);
                    // After a failed delete the list is not reloaded and stays as it was.
                    notify({ t(QStringLiteral("message020")), t(QStringLiteral("message026")) }, {});
                });
        });
}

// Walks the list layout and keeps only the items whose widget is a CustomerCard. Items without a
// widget give null, which qobject_cast passes through as null.
QList<CustomerCard*> CustomersScreen::cards() const
{
    QList<CustomerCard*> out;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto* card = qobject_cast<CustomerCard*>(m_list->itemAt(i)->widget()))
            out.append(card);
    }
    return out;
}

// Matches the name exactly, including case. With duplicate names it returns the first card in list
// order, and null when there is no match.
CustomerCard* CustomersScreen::card(const QString& name) const
{
    for (CustomerCard* card : cards()) {
        if (card->customer().value(QStringLiteral("name")).toString() == name)
            return card;
    }
    return nullptr;
}

bool CustomersScreen::showsList() const
{
    return m_states->currentWidget() == m_listScroll;
}

bool CustomersScreen::showsEmpty() const
{
    return m_states->currentWidget() == m_empty;
}

bool CustomersScreen::showsError() const
{
    return m_states->currentWidget() == m_error;
}

// The list is fetched every time the screen is shown, not only the first time.
void CustomersScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

void CustomersScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Cards and the empty page get their texts in display(), so the list is rebuilt in the new
        // language after the fixed texts are updated.
        retranslate();
        display();
    }
}

// Sets only the fixed texts; display() sets the empty page's texts because they depend on the
// search.
void CustomersScreen::retranslate()
{
    m_search->setPlaceholderText(t(QStringLiteral("message036")));
    m_add->setTitle(t(QStringLiteral("message037")));
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_error->setTitle(t(QStringLiteral("message020")));
    m_error->setMessage(t(QStringLiteral("message021")));
}
