/*
 * Runs the expenses page as a stack of loading, error and content states; the content is a
 * scrolled column with the total, two add buttons, the reminders card and the expense list.
 * reload() fetches expenses, total and reminders in one service call, and only the newest
 * request's answer is applied. display() then rebuilds the reminder rows and lays out expense
 * cards a page at a time as the view scrolls. Creating, paying and deleting go through a dialog or
 * a confirmation, run as service calls and end in reload(). The screen reloads every time it is
 * shown.
 */
#include "features/expenses/ui/ExpensesScreen.h"

#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/expenses/services/ExpenseRemindersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/expenses/ui/ExpenseCard.h"
#include "features/expenses/ui/NewExpenseDialog.h"
#include "features/expenses/ui/NewReminderDialog.h"
#include "features/expenses/ui/ReminderRow.h"
#include "services/ProtectedServices.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LayoutWidgets.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcExpensesScreen, "tillvane.expenses")

namespace {

// Everything one load returns, carried from the service call to the result callback.
struct ExpensesView
{
    QJsonArray expenses;
    double total = 0;
    QJsonArray reminders;
};

ThemedLabel* expensesScreenLabel(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

} // namespace

ExpensesScreen::ExpensesScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_states(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_errorState(new EmptyState)
    , m_totalTitle(expensesScreenLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_total(expensesScreenLabel(Theme::TextStyle::H1, &Theme::Colors::danger))
    , m_addExpense(new Button(QString(), Button::Variant::Primary))
    , m_addReminder(new Button(QString(), Button::Variant::Secondary))
    , m_remindersTitle(expensesScreenLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_noReminders(expensesScreenLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted))
    , m_reminders(new QVBoxLayout)
    , m_noExpenses(new EmptyState)
    , m_list(new QVBoxLayout)
    , m_expenseDialog(new NewExpenseDialog(parent ? parent : this))
    , m_reminderDialog(new NewReminderDialog(parent ? parent : this))
{
    setObjectName(QStringLiteral("expensesScreen"));
    m_total->setObjectName(QStringLiteral("expensesTotal"));
    m_addExpense->setObjectName(QStringLiteral("expensesAdd"));
    m_addReminder->setObjectName(QStringLiteral("expensesAddReminder"));
    m_errorState->setObjectName(QStringLiteral("expensesError"));
    m_noReminders->setObjectName(QStringLiteral("expensesNoReminders"));
    m_noExpenses->setObjectName(QStringLiteral("expensesEmpty"));

    // buildContent returns the scroll area, and its scroll bar is wired up below.
    m_content = qobject_cast<QScrollArea*>(buildContent());
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_errorState);
    m_states->addWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page inside the scroll area brings its own side padding, the list column's margin.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(m_states);

    connect(m_addExpense, &QAbstractButton::clicked, m_expenseDialog.data(), &Modal::open);
    connect(m_addReminder, &QAbstractButton::clicked, m_reminderDialog.data(), &NewReminderDialog::openEmpty);
    connect(m_expenseDialog.data(), &NewExpenseDialog::saveRequested, this, &ExpensesScreen::createExpense);
    connect(m_reminderDialog.data(), &NewReminderDialog::saveRequested, this, &ExpensesScreen::createReminder);
    // A refused date only shows a notice; the dialog is not closed here.
    connect(m_reminderDialog.data(), &NewReminderDialog::dateRefused, this, [] {
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("product.expiryInvalid")) }, {});
    });
    // A long history is laid out as the end of what is shown comes into view.
    QScrollBar* bar = m_content->verticalScrollBar();
    // Loads the next page once the position is within half a page of the bottom. With a maximum of
    // 1000 and a page step of 400, this fires from 800 on.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value >= bar->maximum() - bar->pageStep() / 2)
            showMoreExpenses();
    });
    // The range changes as cards alter the content height, which gives fillVisibleArea a chance to
    // add more.
    connect(bar, &QScrollBar::rangeChanged, this, &ExpensesScreen::fillVisibleArea);
    retranslate();
}

ExpensesScreen::~ExpensesScreen()
{
    delete m_expenseDialog.data();
    delete m_reminderDialog.data();
}

// The widgets made in the initializer list are placed here: summary, actions, reminders card,
// empty state, expense list, and then a stretch that holds short content at the top.
QWidget* ExpensesScreen::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);

    auto* summary = new Card;
    summary->addWidget(m_totalTitle);
    summary->addWidget(m_total);
    column->addWidget(summary);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::Spacing::sm);
    actions->addWidget(m_addExpense, 1);
    actions->addWidget(m_addReminder, 1);
    column->addLayout(actions);

    auto* reminders = new Card;
    reminders->setObjectName(QStringLiteral("expensesReminders"));
    reminders->addWidget(m_remindersTitle);
    reminders->addWidget(m_noReminders);
    m_reminders->setSpacing(0);
    reminders->contentLayout()->addLayout(m_reminders);
    column->addWidget(reminders);

    column->addWidget(m_noExpenses);
    m_list->setSpacing(Theme::Spacing::xs);
    column->addLayout(m_list);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the page follows the viewport's width and scrolls only as its content grows
    // taller.
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    return scroll;
}

void ExpensesScreen::reload()
{
    // Marks a fetch in flight. Both outcomes below clear it, except for a superseded answer, which
    // leaves that to the newer request.
    m_loading = true;
    // Each call takes a new ticket, so answers to older calls are dropped when they arrive.
    const LatestRequest::Ticket request = m_requests.next();
    // The spinner covers only loads before the first success. Later reloads keep the current page
    // on screen until the answer comes.
    if (!m_loadedOnce)
        m_states->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) {
            ExpensesView view;
            // Unlike the reminders below, an exception from the expenses or the total is not
            // caught inside this call.
            view.expenses = services.expenses->getAllExpenses();
            view.total = services.expenses->getTotalExpenses();
            // Reminders that cannot be read leave the card empty, not the screen in error.
            try {
                view.reminders = services.reminders->getAllReminders();
            } catch (const std::exception& error) {
                qCWarning(lcExpensesScreen) << "Error fetching reminders:" << error.what();
            }
            return view;
        }),
        [this, request](const ExpensesView& view) {
            // Drops an answer that a later reload has overtaken.
            if (!m_requests.isCurrent(request))
                return;
            m_expenses = view.expenses;
            m_totalValue = view.total;
            m_reminderRecords = view.reminders;
            m_loading = false;
            m_loadedOnce = true;
            // display runs before the stack switches, so the content is already filled when it
            // appears.
            display();
            m_states->setCurrentWidget(m_content);
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            qCWarning(lcExpensesScreen) << "Error fetching expenses:" << describeFailure(failure);
            m_loading = false;
            m_errorState->setTitle(t(QStringLiteral("message020")));
            m_errorState->setMessage(errorMessage(failure, t(QStringLiteral("message118"))));
            // The error page replaces content that was loaded earlier, too.
            m_states->setCurrentWidget(m_errorState);
            emit loaded();
        });
}

void ExpensesScreen::display()
{
    m_total->setText(formatCurrency(m_totalValue));
    displayReminders();
    // A reload after a change keeps as many cards as were laid out, so the list stays where it was.
    const int keep = std::max(int(cardsPerPage), m_shown);
    clearLayout(m_list);
    m_shown = 0;
    // The empty state is shown only when there are no records.
    m_noExpenses->setVisible(m_expenses.isEmpty());
    showMoreExpenses(keep);
}

void ExpensesScreen::displayReminders()
{
    clearLayout(m_reminders);
    // One clock reading serves every row, so all statuses are judged at the same moment.
    const qint64 now = Clock::nowMs();
    for (const QJsonValue& value : std::as_const(m_reminderRecords)) {
        auto* row = new ReminderRow(value.toObject(), now);
        connect(row, &ReminderRow::payRowOpened, this, &ExpensesScreen::keepOnePayRowOpen);
        connect(row, &ReminderRow::payRequested, this,
            [this, row](const QJsonObject& reminder, const QString& method) { payReminder(row, reminder, method); });
        connect(row, &ReminderRow::deleteRequested, this, &ExpensesScreen::confirmDeleteReminder);
        m_reminders->addWidget(row);
    }
    m_noReminders->setVisible(m_reminderRecords.isEmpty());
}

void ExpensesScreen::showMoreExpenses(int count)
{
    // Clamps to the records left, so with everything shown nothing is added.
    const int end = std::min(int(m_expenses.size()), m_shown + count);
    // m_shown advances with each card added, so after display it matches the number of cards in
    // the list.
    for (; m_shown < end; ++m_shown) {
        auto* card = new ExpenseCard(m_expenses.at(m_shown).toObject());
        connect(card, &ExpenseCard::deleteRequested, this, &ExpensesScreen::confirmDeleteExpense);
        m_list->addWidget(card);
    }
}

void ExpensesScreen::fillVisibleArea()
{
    // Until the page scrolls there is no end to reach: keep adding while the view has room.
    QScrollBar* bar = m_content->verticalScrollBar();
    // More records must remain; otherwise a short or fully shown list would keep scheduling.
    if (m_shown < m_expenses.size() && bar->maximum() - bar->value() < bar->pageStep() / 2)
        QTimer::singleShot(0, this, [this] { showMoreExpenses(); });
}

void ExpensesScreen::createExpense(const QJsonObject& input)
{
    // On success the dialog is cleared and closed before the reload. On failure it stays open with
    // its input.
    m_expenseDialog->setBusy(true);
    whenFinished(
        this, m_services.call([input](ServiceSet& services) { return services.expenses->createExpense(input); }),
        [this](const QString&) {
            m_expenseDialog->setBusy(false);
            m_expenseDialog->reset();
            m_expenseDialog->close();
            reload();
        },
        [this](const std::exception_ptr& failure) {
            m_expenseDialog->setBusy(false);
            notify({ t(QStringLiteral("message022")), errorMessage(failure, t(QStringLiteral("message119"))) }, {});
        });
}

void ExpensesScreen::createReminder(const QJsonObject& input)
{
    m_reminderDialog->setBusy(true);
    whenFinished(
        this, m_services.call([input](ServiceSet& services) { return services.reminders->createReminder(input); }),
        [this](const QString&) {
            m_reminderDialog->setBusy(false);
            // Unlike the expense dialog, this one is not reset here; the add button opens it
            // through openEmpty.
            m_reminderDialog->close();
            reload();
        },
        [this](const std::exception_ptr& failure) {
            m_reminderDialog->setBusy(false);
            notify({ t(QStringLiteral("message022")), errorMessage(failure, t(QStringLiteral("message119"))) }, {});
        });
}

void ExpensesScreen::keepOnePayRowOpen(ReminderRow* opened)
{
    // Passing nullptr matches no row, so every pay area closes.
    for (ReminderRow* row : reminderRows()) {
        if (row != opened)
            row->closePayRow();
    }
}

void ExpensesScreen::payReminder(ReminderRow* row, const QJsonObject& reminder, const QString& method)
{
    // Only one payment runs at a time. A second request meanwhile is dropped without any notice.
    if (m_paying)
        return;
    m_paying = true;
    row->setPaying(true);
    const QString id = reminder.value(QStringLiteral("id")).toString();
    // A reload rebuilds every row, which can destroy this one before the answer comes, so the row
    // is reached only through a guard.
    QPointer<ReminderRow> guard(row);
    whenFinished(
        this, m_services.call([id, method](ServiceSet& services) { services.reminders->markPaid(id, method); }),
        [this, guard] {
            m_paying = false;
            if (guard)
                guard->closePayRow();
            reload();
            notify({ t(QStringLiteral("message076")), t(QStringLiteral("exp.paid")) }, {});
        },
        [this, guard](const std::exception_ptr& failure) {
            m_paying = false;
            // On failure the row leaves its paying state but is not closed.
            if (guard)
                guard->setPaying(false);
            notify({ t(QStringLiteral("message022")), errorMessage(failure, t(QStringLiteral("message119"))) }, {});
        });
}

void ExpensesScreen::confirmDeleteReminder(const QJsonObject& reminder)
{
    const QString id = reminder.value(QStringLiteral("id")).toString();
    const QString title = reminder.value(QStringLiteral("title")).toString();
    confirmAction({ t(QStringLiteral("exp.deleteReminder")),
                      t(QStringLiteral("message025"), { { QStringLiteral("value0"), title } }),
                      t(QStringLiteral("message019")), t(QStringLiteral("message044")), true },
        [this, id, guard = QPointer<ExpensesScreen>(this)](bool confirmed) {
            if (!confirmed || !guard)
                return;
            whenFinished(
                this, m_services.call([id](ServiceSet& services) { services.reminders->deleteReminder(id); }),
                [this] { reload(); },
                [](const std::exception_ptr& failure) {
                    qCWarning(lcExpensesScreen) << "Failed to delete reminder:" << describeFailure(failure);
                    notify({ t(QStringLiteral("message020")), t(QStringLiteral("message121")) }, {});
                });
        });
}

void ExpensesScreen::confirmDeleteExpense(const QJsonObject& expense)
{
    const QString id = expense.value(QStringLiteral("id")).toString();
    const QString title = expense.value(QStringLiteral("title")).toString();
    confirmAction(
        { t(QStringLiteral("message120")), t(QStringLiteral("message025"), { { QStringLiteral("value0"), title } }),
            t(QStringLiteral("message019")), t(QStringLiteral("message044")), true },
        [this, id, guard = QPointer<ExpensesScreen>(this)](bool confirmed) {
            if (!confirmed || !guard)
                return;
            whenFinished(
                this, m_services.call([id](ServiceSet& services) { services.expenses->deleteExpense(id); }),
                [this] { reload(); },
                [](const std::exception_ptr& failure) {
                    qCWarning(lcExpensesScreen) << "Failed to delete expense:" << describeFailure(failure);
                    notify({ t(QStringLiteral("message020")), t(QStringLiteral("message121")) }, {});
                });
        });
}

void ExpensesScreen::stageForScreenshot(const QString& what)
{
    // Puts the screen into a named state for screenshots. An unknown name does nothing.
    if (what == QLatin1String("expense")) {
        m_expenseDialog->open();
    } else if (what == QLatin1String("reminder")) {
        m_reminderDialog->openEmpty();
    } else if (what == QLatin1String("pay")) {
        if (const QList<ReminderRow*> rows = reminderRows(); !rows.isEmpty())
            rows.first()->openPayRow();
    } else if (what == QLatin1String("done")) {
        m_expenseDialog->close();
        m_reminderDialog->close();
        keepOnePayRowOpen(nullptr);
    }
}

QString ExpensesScreen::totalText() const
{
    return m_total->text();
}

QList<ReminderRow*> ExpensesScreen::reminderRows() const
{
    return widgetsInLayout<ReminderRow>(m_reminders);
}

QList<ExpenseCard*> ExpensesScreen::expenseCards() const
{
    return widgetsInLayout<ExpenseCard>(m_list);
}

bool ExpensesScreen::showsError() const
{
    return m_states->currentWidget() == m_errorState;
}

QString ExpensesScreen::errorText() const
{
    // Joins the title and the message with '|' into one string.
    return m_errorState->title() + u'|' + m_errorState->message();
}

bool ExpensesScreen::showsNoReminders() const
{
    // isVisibleTo ignores whether the screen itself is on display, so this answers before the
    // screen is shown.
    return m_noReminders->isVisibleTo(this);
}

bool ExpensesScreen::showsNoExpenses() const
{
    return m_noExpenses->isVisibleTo(this);
}

void ExpensesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

void ExpensesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The cards carry translated labels, so they are rebuilt as well. Before the first load
        // there is nothing to rebuild.
        if (m_loadedOnce)
            display();
    }
}

void ExpensesScreen::retranslate()
{
    // Only the screen's fixed texts are set here; card and row texts follow when display rebuilds
    // them.
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_totalTitle->setText(t(QStringLiteral("message061")));
    m_addExpense->setTitle(t(QStringLiteral("message124")));
    m_addReminder->setTitle(t(QStringLiteral("exp.addReminder")));
    m_remindersTitle->setText(t(QStringLiteral("exp.reminders")));
    m_noReminders->setText(t(QStringLiteral("exp.noReminders")));
    m_noExpenses->setTitle(t(QStringLiteral("message125")));
    m_noExpenses->setMessage(t(QStringLiteral("message126")));
}
