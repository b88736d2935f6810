/*
 * Lets the user clear one past month's invoices or drawer log, or purge the whole sales, expenses
 * or customer-balance history. Each show reloads the first sale's date, and DataPeriodMonths
 * builds the month chips from it; the month card stays hidden while that list is empty. A confirm
 * button opens a confirmation dialog, and accepting it runs the ticked service calls. During a run
 * m_running disables every control until finishRun clears it, reloads the months and emits
 * runFinished. LatestRequest tickets drop replies from superseded reloads, and updateButtons
 * derives every enabled state from m_chosen, the ticks and m_running.
 */
#include "features/reports/ui/DataPeriodScreen.h"

#include "app/Clock.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/reports/ui/TickOption.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

// Warnings from fetching the first sale and from failed clean-ups are logged under this category.
Q_LOGGING_CATEGORY(lcDataPeriod, "tillvane.data")

namespace {

// Builds a label of the given style and colour aligned to the start edge, the form used for the
// texts of both cards.
ThemedLabel* dataLabel(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

// The ticked options' titles in their order, joined by " · ".
QString tickedTitles(const QList<TickOption*>& options)
{
    QStringList titles;
    // Unticked options are skipped, so ticking only the second of two gives its title alone with
    // no separator, and ticking none gives an empty string.
    for (const TickOption* option : options) {
        if (option->isChecked())
            titles.append(option->text());
    }
    return titles.join(QStringLiteral(" · "));
}

// Shows message in a notification titled by the message020 key; both confirm flows and both runs
// report their errors through it.
void showDataError(const QString& message)
{
    notify({ t(QStringLiteral("message020")), message }, {});
}

} // namespace

// Every widget is created in the initializer list so that buildContent can place them; the confirm
// buttons start with empty titles, which retranslate fills in.
DataPeriodScreen::DataPeriodScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_states(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_monthTitle(dataLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_monthIntro(dataLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_selectMonth(dataLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_chipRow(new QHBoxLayout)
    , m_monthInvoices(new TickOption)
    , m_monthLog(new TickOption)
    , m_monthSafe(dataLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_monthConfirm(new Button(QString(), Button::Variant::Primary))
    , m_purgeTitle(dataLabel(Theme::TextStyle::H3, &Theme::Colors::danger))
    , m_purgeBody(dataLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_neverDelete(dataLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_sales(new TickOption)
    , m_expenses(new TickOption)
    , m_debts(new TickOption)
    , m_purgeConfirm(new Button(QString(), Button::Variant::Danger))
{
    // Stable object names let the controls be found by name, whatever the translated texts are.
    setObjectName(QStringLiteral("dataPeriodScreen"));
    m_monthInvoices->setObjectName(QStringLiteral("dataMonthInvoices"));
    m_monthLog->setObjectName(QStringLiteral("dataMonthLog"));
    m_monthConfirm->setObjectName(QStringLiteral("dataMonthConfirm"));
    m_sales->setObjectName(QStringLiteral("dataSales"));
    m_expenses->setObjectName(QStringLiteral("dataExpenses"));
    m_debts->setObjectName(QStringLiteral("dataDebts"));
    m_purgeConfirm->setObjectName(QStringLiteral("dataPurgeConfirm"));
    // The content must be built before it joins the stack; the loading state is added first, so
    // the stack shows it until reload switches to m_content.
    m_content = buildContent();
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The limit is the form column plus the md margin that buildContent puts on each side, so the
    // cards inside keep the form column's width.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::form.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(m_states);

    // Any tick change recomputes the enabled states, so a confirm button is enabled as soon as one
    // of its options is ticked.
    for (TickOption* option : { m_monthInvoices, m_monthLog, m_sales, m_expenses, m_debts })
        connect(option, &QAbstractButton::toggled, this, &DataPeriodScreen::updateButtons);
    connect(m_monthConfirm, &QAbstractButton::clicked, this, &DataPeriodScreen::confirmMonthCleanUp);
    connect(m_purgeConfirm, &QAbstractButton::clicked, this, &DataPeriodScreen::confirmFullPurge);
    // Texts are set before the first updateButtons. With m_chosen at -1, that call disables the
    // month options and both confirm buttons until a choice is made and ticked.
    retranslate();
    updateButtons();
}

// Stacks the month card over the purge card in a padded column, with a trailing stretch that keeps
// both at the top, and wraps the page in a vertical scroll area that becomes m_content.
QWidget* DataPeriodScreen::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);
    // Kept in m_monthCard so showMonths can show or hide it depending on whether there are months.
    m_monthCard = buildMonthCard();
    column->addWidget(m_monthCard);
    column->addWidget(buildPurgeCard());
    column->addStretch(1);
    return new VerticalScrollArea(page);
}

Card* DataPeriodScreen::buildMonthCard()
{
    auto* card = new Card;
    card->setObjectName(QStringLiteral("dataMonthCard"));
    card->addWidget(m_monthTitle);
    card->addWidget(m_monthIntro);
    card->addWidget(m_selectMonth);
    // Three years of months do not fit a row: it scrolls sideways.
    auto* chips = new QWidget;
    // The layout starts with only a stretch; showMonths inserts each chip before it, so the chips
    // pack at the start.
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(Theme::Spacing::sm);
    m_chipRow->addStretch(1);
    chips->setLayout(m_chipRow);
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("dataMonthStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and no vertical scroll bar, the strip only scrolls horizontally,
    // once the chips outgrow its width.
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidget(chips);
    // Neither the viewport nor the chip holder paints a background, so the card's background shows
    // through the strip.
    strip->viewport()->setAutoFillBackground(false);
    chips->setAutoFillBackground(false);
    card->addWidget(strip);
    card->addWidget(m_monthInvoices);
    card->addWidget(m_monthLog);
    card->addWidget(m_monthSafe);
    card->addWidget(m_monthConfirm);
    // Hidden until showMonths finds at least one month.
    card->hide();
    return card;
}

Card* DataPeriodScreen::buildPurgeCard()
{
    auto* card = new Card;
    card->setObjectName(QStringLiteral("dataPurgeCard"));
    card->setBorderColor(&Theme::Colors::danger);
    card->addWidget(m_purgeTitle);
    card->addWidget(m_purgeBody);
    card->addWidget(m_neverDelete);
    card->addWidget(m_sales);
    card->addWidget(m_expenses);
    card->addWidget(m_debts);
    card->addWidget(m_purgeConfirm);
    return card;
}

void DataPeriodScreen::reload()
{
    // Each call takes a new ticket. A reply that arrives after a later reload has started fails
    // isCurrent and is dropped, so only the latest request reaches the screen.
    const LatestRequest::Ticket request = m_requests.next();
    // Only the first load shows the loading state; later reloads, including the one after each
    // run, keep the current content on screen.
    if (!m_loadedOnce)
        m_states->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) { return services.sales->getFirstSaleAt(); }),
        [this, request](const QJsonValue& first) {
            if (!m_requests.isCurrent(request))
                return;
            const qint64 now = Clock::nowMs();
            // A numeric reply becomes the first sale's time; any other value, such as null, is
            // passed on as no first sale.
            m_months = DataPeriodMonths::build(
                first.isDouble() ? std::optional<qint64>(qint64(first.toDouble())) : std::nullopt, now);
            m_loadedOnce = true;
            showMonths();
            // Choosing the initial month also unticks both month options and recomputes the
            // buttons.
            chooseMonth(DataPeriodMonths::initialChoice(m_months, now));
            m_states->setCurrentWidget(m_content);
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            // Without the first sale's date there is no month list; the full purge stays offered.
            qCWarning(lcDataPeriod) << "Error fetching first sale:" << describeFailure(failure);
            // An empty list makes showMonths hide the month card. Choosing -1 leaves no chip
            // checked and the month controls disabled.
            m_months.clear();
            m_loadedOnce = true;
            showMonths();
            chooseMonth(-1);
            m_states->setCurrentWidget(m_content);
            emit loaded();
        });
}

void DataPeriodScreen::showMonths()
{
    // The old chips are deleted at once and m_chips is emptied before new chips are added, so
    // index i in m_chips always matches month i.
    clearLayout(m_chipRow, WidgetDeletion::Now, 1);
    m_chips.clear();
    for (qsizetype i = 0; i < m_months.size(); ++i) {
        auto* chip = new ChipButton(m_months.at(i).label);
        chip->setObjectName(QStringLiteral("dataMonth_") + m_months.at(i).key);
        chip->setCheckable(true);
        // The index is captured by value; when a reload rebuilds the list, the new chips carry the
        // new indices.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { chooseMonth(int(i)); });
        m_chipRow->insertWidget(m_chipRow->count() - 1, chip);
        m_chips.append(chip);
    }
    m_monthCard->setVisible(!m_months.isEmpty());
}

void DataPeriodScreen::chooseMonth(int index)
{
    // Only the chip at index is checked, so -1 or an out-of-range index unchecks them all. The
    // month options are unticked on every choice, so ticks never carry over from one month to
    // another.
    m_chosen = index;
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChecked(i == index);
    m_monthInvoices->setChecked(false);
    m_monthLog->setChecked(false);
    updateButtons();
}

QString DataPeriodScreen::chosenMonthKey() const
{
    // Empty when no valid month is chosen, for example after a failed load has set m_chosen to -1.
    return m_chosen >= 0 && m_chosen < m_months.size() ? m_months.at(m_chosen).key : QString();
}

bool DataPeriodScreen::showsMonthCard() const
{
    // Tests visibility relative to this screen rather than on screen, so the answer holds even
    // while the screen itself is hidden.
    return m_monthCard->isVisibleTo(this);
}

void DataPeriodScreen::updateButtons()
{
    // While a run is in progress, every chip, option and confirm button is disabled.
    const bool month = m_chosen >= 0 && m_chosen < m_months.size();
    for (ChipButton* chip : std::as_const(m_chips))
        chip->setEnabled(!m_running);
    m_monthInvoices->setEnabled(month && !m_running);
    m_monthLog->setEnabled(month && !m_running);
    // Needs a valid month and at least one of the two ticks; for example, month 2 chosen with only
    // the log ticked enables it.
    m_monthConfirm->setEnabled(month && (m_monthInvoices->isChecked() || m_monthLog->isChecked()) && !m_running);
    m_sales->setEnabled(!m_running);
    m_expenses->setEnabled(!m_running);
    m_debts->setEnabled(!m_running);
    // Needs one of the three ticks and does not depend on the month list, so it stays usable when
    // loading the months failed.
    m_purgeConfirm->setEnabled((m_sales->isChecked() || m_expenses->isChecked() || m_debts->isChecked()) && !m_running);
}

void DataPeriodScreen::confirmMonthCleanUp()
{
    // Checks again what updateButtons enforces, and reports a missing choice as an error instead
    // of running.
    if (m_running)
        return;
    const bool invoices = m_monthInvoices->isChecked();
    const bool log = m_monthLog->isChecked();
    if (m_chosen < 0 || m_chosen >= m_months.size() || (!invoices && !log)) {
        showDataError(t(QStringLiteral("data.selectOne")));
        return;
    }
    // The month is copied, so the confirmation callback keeps it even if a reload replaces
    // m_months in the meantime.
    const DataPeriodMonths::Month month = m_months.at(m_chosen);
    const QString body = t(QStringLiteral("data.purgeMonthBody"),
        { { QStringLiteral("month"), month.label },
            { QStringLiteral("items"), tickedTitles({ m_monthInvoices, m_monthLog }) } });
    confirmAction({ t(QStringLiteral("data.purgeMonthTitle")), body, t(QStringLiteral("data.confirmPurge")), {}, true },
        [this, month, invoices, log, guard = QPointer<DataPeriodScreen>(this)](bool confirmed) {
            if (confirmed && guard)
                runMonthCleanUp(month, invoices, log);
        });
}

void DataPeriodScreen::runMonthCleanUp(const DataPeriodMonths::Month& month, bool invoices, bool log)
{
    // Disables everything first. Only plain values (the month's start and end and the two flags)
    // enter the service lambda, never this.
    setRunning(true);
    const qint64 start = month.start;
    const qint64 end = month.end;
    // The invoices first, then the log; a failure keeps what completed before it.
    whenFinished(
        this, m_services.call([start, end, invoices, log](ServiceSet& services) {
            if (invoices)
                services.sales->purgeSalesPeriod(start, end);
            if (log)
                services.cash->purgeMovementsPeriod(start, end);
        }),
        [this] {
            // On success the month options are unticked before finishRun reloads the months.
            m_monthInvoices->setChecked(false);
            m_monthLog->setChecked(false);
            notify({ t(QStringLiteral("data.purgeDone")), t(QStringLiteral("data.purgeMonthDone")) }, {});
            finishRun(nullptr);
        },
        [this](const std::exception_ptr& failure) {
            // The error text is built from the failure and the message020 text; finishRun then
            // logs the failure.
            showDataError(errorMessage(failure, t(QStringLiteral("message020"))));
            finishRun(failure);
        });
}

// Follows the same flow as confirmMonthCleanUp for the three history options: an error if none is
// ticked, otherwise a confirmation that lists the ticked titles.
void DataPeriodScreen::confirmFullPurge()
{
    if (m_running)
        return;
    const bool sales = m_sales->isChecked();
    const bool expenses = m_expenses->isChecked();
    const bool debts = m_debts->isChecked();
    if (!sales && !expenses && !debts) {
        showDataError(t(QStringLiteral("data.selectOne")));
        return;
    }
    const QString body = t(QStringLiteral("data.confirmBody"),
        { { QStringLiteral("items"), tickedTitles({ m_sales, m_expenses, m_debts }) } });
    confirmAction({ t(QStringLiteral("data.confirmPurge")), body, t(QStringLiteral("data.confirmPurge")), {}, true },
        [this, sales, expenses, debts, guard = QPointer<DataPeriodScreen>(this)](bool confirmed) {
            if (confirmed && guard)
                runFullPurge(sales, expenses, debts);
        });
}

void DataPeriodScreen::runFullPurge(bool sales, bool expenses, bool debts)
{
    setRunning(true);
    // The ticked purges run in the order sales, expenses, customer balances, all within one
    // service call.
    whenFinished(
        this, m_services.call([sales, expenses, debts](ServiceSet& services) {
            if (sales)
                services.sales->purgeSalesHistory();
            if (expenses)
                services.expenses->purgeExpensesHistory();
            if (debts)
                services.customers->resetAllCustomerBalances();
        }),
        [this] {
            // The options are unticked only after success; on failure the ticks stay as they were.
            for (TickOption* option : { m_sales, m_expenses, m_debts })
                option->setChecked(false);
            const QString done = t(QStringLiteral("data.purgeDone"));
            // The done text serves as both the notification's title and its message.
            notify({ done, done }, {});
            finishRun(nullptr);
        },
        [this](const std::exception_ptr& failure) {
            showDataError(errorMessage(failure, t(QStringLiteral("message020"))));
            finishRun(failure);
        });
}

// The shared end of both runs, used for success (null failure) and failure alike. runFinished is
// emitted once the reload has been started, not once it has completed.
void DataPeriodScreen::finishRun(const std::exception_ptr& failure)
{
    if (failure)
        qCWarning(lcDataPeriod) << "History clean-up failed:" << describeFailure(failure);
    setRunning(false);
    // The first sale may be gone with the history: the month list follows.
    reload();
    emit runFinished();
}

void DataPeriodScreen::setRunning(bool running)
{
    m_running = running;
    // Both confirm buttons show their loading look during any run, whichever one started it.
    m_monthConfirm->setLoading(running);
    m_purgeConfirm->setLoading(running);
    updateButtons();
}

void DataPeriodScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show reloads, so the month list is fresh each time the screen is opened.
    reload();
}

void DataPeriodScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // On a language change all texts are set again. Once months are loaded, each label is rebuilt
    // from its month's start and written onto the matching chip, bounded by both list sizes.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        if (m_loadedOnce) {
            // Month names follow the language; the choice and the ticks stay.
            const int chosen = m_chosen;
            const bool invoices = m_monthInvoices->isChecked();
            const bool log = m_monthLog->isChecked();
            for (DataPeriodMonths::Month& month : m_months)
                month.label = DataPeriodMonths::labelOf(month.start);
            for (qsizetype i = 0; i < m_chips.size() && i < m_months.size(); ++i)
                m_chips.at(i)->setText(m_months.at(i).label);
            m_chosen = chosen;
            m_monthInvoices->setChecked(invoices);
            m_monthLog->setChecked(log);
        }
    }
}

void DataPeriodScreen::retranslate()
{
    // Also called from changeEvent on a language change; both confirm buttons share the
    // data.confirmPurge title.
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_monthTitle->setText(t(QStringLiteral("data.purgeMonthTitle")));
    m_monthIntro->setText(t(QStringLiteral("data.purgeMonthIntro")));
    m_selectMonth->setText(t(QStringLiteral("data.selectMonth")));
    m_monthInvoices->setTexts(
        t(QStringLiteral("data.optMonthInvoices")), t(QStringLiteral("data.optMonthInvoicesImpact")));
    m_monthLog->setTexts(t(QStringLiteral("data.optMonthLog")), t(QStringLiteral("data.optMonthLogImpact")));
    m_monthSafe->setText(t(QStringLiteral("data.purgeMonthSafe")));
    m_monthConfirm->setTitle(t(QStringLiteral("data.confirmPurge")));
    m_purgeTitle->setText(t(QStringLiteral("data.purgeTitle")));
    m_purgeBody->setText(t(QStringLiteral("data.purgeBody")));
    m_neverDelete->setText(t(QStringLiteral("data.neverDelete")));
    m_sales->setTexts(t(QStringLiteral("data.optSales")), t(QStringLiteral("data.optSalesImpact")));
    m_expenses->setTexts(t(QStringLiteral("data.optExpenses")), t(QStringLiteral("data.optExpensesImpact")));
    m_debts->setTexts(t(QStringLiteral("data.optDebts")), t(QStringLiteral("data.optDebtsImpact")));
    m_purgeConfirm->setTitle(t(QStringLiteral("data.confirmPurge")));
}
