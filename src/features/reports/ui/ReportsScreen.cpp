/*
 * Runs the reports screen. A period chosen from the buttons, or a custom range from the picker,
 * becomes a filter. reload() sends that filter to a background service call and then fills the
 * four tab panels and the trend chart. A stack switches between loading, error and content pages.
 * The period, the custom range, the last answer (m_data) and the request ticket are shared state,
 * so a load's answer is shown only while its ticket is still current. The same file handles sale
 * deletion and the offer-impact dialog, and stages views for screenshots.
 */
#include "features/reports/ui/ReportsScreen.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/reports/services/ReportsService.h"
#include "features/reports/ui/CustomRangePicker.h"
#include "features/reports/ui/DebtReportPanel.h"
#include "features/reports/ui/OfferImpactDialog.h"
#include "features/reports/ui/ProfitReportPanel.h"
#include "features/reports/ui/SalesReportPanel.h"
#include "features/reports/ui/StockReportPanel.h"
#include "features/reports/ui/TrendChart.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "settings/Preferences.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/FlowLayout.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReportsScreen, "tillvane.reports.screen")

namespace {

// Pairs a period key, which is sent as the filter's dateRange, with the translation key of its
// button title.
struct PeriodChoice
{
    const char* key;
    const char* labelKey;
};

// This order sets both the order of the buttons and the order of periods().
constexpr PeriodChoice kReportPeriods[] = {
    { "today", "message006" },
    { "yesterday", "message007" },
    { "thisWeek", "period.thisWeek" },
    { "7days", "message008" },
    { "14days", "period.14days" },
    { "30days", "message009" },
    { "thisMonth", "message010" },
    { "lastMonth", "message011" },
    { "all", "period.all" },
    { "custom", "message012" },
};

const QString kCustomPeriodKey = QStringLiteral("custom");

} // namespace

// The tabs are filled in by retranslate() and display(). retranslate() reads m_periodButtons, so
// it must run after buildPeriodChoice() has filled that hash. Otherwise value() returns null for
// each key and setTitle would be called on a null pointer.
ReportsScreen::ReportsScreen(ProtectedServices& services, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_preferences(preferences)
    , m_period(QStringLiteral("today"))
    , m_subtitle(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_tabs(new ChoiceButtons)
    , m_periodLabel(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_weekHint(ThemedLabel::hint())
    , m_picker(new CustomRangePicker)
    , m_customIncomplete(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre))
    , m_scroll(new QScrollArea)
    , m_states(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_errorPage(new QWidget)
    , m_errorState(new EmptyState)
    , m_retry(new Button(QString(), Button::Variant::Primary))
    , m_trendCard(new Card)
    , m_trendTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_trend(new TrendChart)
    , m_panels(new QStackedWidget)
    , m_sales(new SalesReportPanel)
    , m_profit(new ProfitReportPanel)
    , m_debts(new DebtReportPanel)
    , m_stock(new StockReportPanel)
    , m_offerDialog(new OfferImpactDialog(parent ? parent : this))
{
    setObjectName(QStringLiteral("reportsScreen"));
    m_errorState->setObjectName(QStringLiteral("reportsError"));
    m_retry->setObjectName(QStringLiteral("reportsRetry"));
    m_weekHint->setObjectName(QStringLiteral("reportsWeekHint"));
    m_customIncomplete->setObjectName(QStringLiteral("reportsCustomIncomplete"));

    // Each tab key is one of the strings that showTab() compares against. Any other key falls back
    // to the sales panel.
    m_tabs->addChoice(QStringLiteral("sales"), QStringLiteral("message399"));
    m_tabs->addChoice(QStringLiteral("profit"), QStringLiteral("message400"));
    m_tabs->addChoice(QStringLiteral("debts"), QStringLiteral("reports.debts"));
    m_tabs->addChoice(QStringLiteral("stock"), QStringLiteral("message401"));
    m_tabs->setCurrent(QStringLiteral("sales"));
    connect(m_tabs, &ChoiceButtons::chosen, this, &ReportsScreen::chooseTab);

    auto* errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->addWidget(m_errorState);
    errorLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    // Retry repeats the load with the current period and range.
    connect(m_retry, &QAbstractButton::clicked, this, &ReportsScreen::reload);

    // m_content is assigned here before it is added to the stack, because reload() and
    // showsContent() compare the stack's current widget against it.
    m_content = buildContent();
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_errorPage);
    m_states->addWidget(m_content);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(m_subtitle);
    column->addWidget(m_tabs);
    column->addWidget(buildPeriodChoice());
    column->addWidget(m_weekHint);
    column->addWidget(m_picker);
    column->addWidget(m_customIncomplete);
    column->addWidget(m_states);
    column->addStretch(1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The width passed is the list column plus the md page margin on both sides of the column.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(m_scroll);

    // A finished range marks the custom period as set, so filter() includes both ends and
    // updatePeriodButtons() shows the state stack again.
    connect(m_picker, &CustomRangePicker::applied, this, [this](qint64 start, qint64 end) {
        m_customSet = true;
        m_customStart = start;
        m_customEnd = end;
        reload();
    });
    connect(m_sales, &SalesReportPanel::deleteRequested, this, &ReportsScreen::deleteSale);
    connect(m_profit, &ProfitReportPanel::offersRequested, this, &ReportsScreen::showOfferImpact);
    // A change such as the privacy setting redraws the figures already held, without a new load.
    // Before the first successful answer there is nothing to redraw.
    connect(&m_preferences, &Preferences::changed, this, [this] {
        if (m_loadedOnce)
            display();
    });

    retranslate();
    updatePeriodButtons();
    showTab();
}

// The dialog belongs to the window, not to this widget, so it is deleted here. If the window has
// already deleted it, the QPointer holds null and the delete does nothing.
ReportsScreen::~ReportsScreen()
{
    delete m_offerDialog.data();
}

// Built once from kReportPeriods, in the same order. choosePeriod() uses it to reject unknown
// keys.
const QStringList& ReportsScreen::periods()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const PeriodChoice& choice : kReportPeriods)
            list.append(QString::fromLatin1(choice.key));
        return list;
    }();
    return keys;
}

QWidget* ReportsScreen::buildPeriodChoice()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::xs);
    column->addWidget(m_periodLabel);
    auto* choices = new QWidget;
    auto* flow = new FlowLayout(choices, Theme::Spacing::sm);
    for (const PeriodChoice& choice : kReportPeriods) {
        const QString key = QString::fromLatin1(choice.key);
        auto* button = new Button(QString(), Button::Variant::Secondary);
        // For example, the "7days" button is named "period_7days". Its title stays empty until
        // retranslate() runs.
        button->setObjectName(QStringLiteral("period_") + key);
        button->setSize(Button::Size::Small);
        flow->addWidget(button);
        m_periodButtons.insert(key, button);
        connect(button, &QAbstractButton::clicked, this, [this, key] { choosePeriod(key); });
    }
    column->addWidget(choices);
    return box;
}

QWidget* ReportsScreen::buildContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::md);
    m_trendCard->addWidget(m_trendTitle);
    m_trendCard->addWidget(m_trend);
    column->addWidget(m_trendCard);
    m_panels->addWidget(m_sales);
    m_panels->addWidget(m_profit);
    m_panels->addWidget(m_debts);
    m_panels->addWidget(m_stock);
    column->addWidget(m_panels);
    return content;
}

QString ReportsScreen::tab() const
{
    return m_tabs->current();
}

// Example: with "7days" chosen the filter is {"dateRange":"7days"}. With "custom" and a range
// applied, both ends are added as JSON numbers (doubles). An unset custom range sends only the
// dateRange.
QJsonObject ReportsScreen::filter() const
{
    QJsonObject filter { { QStringLiteral("dateRange"), m_period } };
    if (m_period == kCustomPeriodKey && m_customSet) {
        filter.insert(QStringLiteral("customStartDate"), double(m_customStart));
        filter.insert(QStringLiteral("customEndDate"), double(m_customEnd));
    }
    return filter;
}

// Keys not in periods() are ignored. Picking "custom" for the first time starts the picker fresh;
// a range applied earlier is kept and reloaded at once.
void ReportsScreen::choosePeriod(const QString& key)
{
    if (!periods().contains(key))
        return;
    m_period = key;
    if (key == kCustomPeriodKey && !m_customSet)
        m_picker->startFresh();
    updatePeriodButtons();
    reload();
}

void ReportsScreen::chooseTab(const QString& key)
{
    m_tabs->setCurrent(key);
    showTab();
}

// Only the chosen period's button is Primary. For "custom" without a range, the picker and the
// incomplete note show and the state stack is hidden, so no stale figures or errors appear under
// it.
void ReportsScreen::updatePeriodButtons()
{
    for (auto it = m_periodButtons.cbegin(); it != m_periodButtons.cend(); ++it)
        it.value()->setVariant(it.key() == m_period ? Button::Variant::Primary : Button::Variant::Secondary);
    const bool custom = m_period == kCustomPeriodKey;
    m_weekHint->setVisible(m_period == QLatin1String("thisWeek"));
    m_picker->setVisible(custom);
    m_customIncomplete->setVisible(custom && !m_customSet);
    m_states->setVisible(!custom || m_customSet);
}

// Button and visibility states are brought up to date first, so the early return for an incomplete
// custom range still leaves the screen consistent.
void ReportsScreen::reload()
{
    updatePeriodButtons();
    if (m_period == kCustomPeriodKey && !m_customSet) {
        // Nothing to ask for until both ends are chosen; an answer still on its way is stale.
        m_requests.invalidate();
        m_loading = false;
        return;
    }
    const QJsonObject wanted = filter();
    // Taking a new ticket makes every earlier ticket stale, so only this request's answer can
    // reach the screen.
    const LatestRequest::Ticket request = m_requests.next();
    m_loading = true;
    m_states->setCurrentWidget(m_loadingState);
    // The service call gathers all seven reports in one job, so the panels never mix answers from
    // different filters. The inventory and debt reports take no filter, and recent sales are
    // capped at 20.
    whenFinished(
        this, m_services.call([wanted](ServiceSet& services) {
            ReportsService& reports = *services.reports;
            ReportsData data;
            data.filter = wanted;
            data.sales = reports.getSalesReport(wanted);
            data.profit = reports.getProfitReport(wanted);
            data.inventory = reports.getInventoryReport();
            data.recentSales = reports.getRecentSales(wanted, 20);
            data.trend = reports.getTrendReport(wanted);
            data.debts = reports.getOutstandingDebts();
            data.previous = reports.getPreviousPeriodFigures(wanted);
            return data;
        }),
        [this, request](const ReportsData& data) {
            // A newer load, an invalidate() from an unfinished custom range, or a hide has
            // replaced this ticket, so the answer is dropped.
            if (!m_requests.isCurrent(request))
                return;
            m_data = data;
            m_loading = false;
            m_loadedOnce = true;
            // The panels are filled before the content page is made current, so it never appears
            // half drawn. loaded() fires last, which stageForScreenshot() waits on.
            display();
            m_states->setCurrentWidget(m_content);
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            qCWarning(lcReportsScreen) << "Error loading reports:" << describeFailure(failure);
            m_loading = false;
            // Never another period's figures under this period's name.
            m_data = ReportsData {};
            // Clearing m_loadedOnce keeps preference and language changes from redrawing the
            // emptied data, and makes isReadyForScreenshot() false.
            m_loadedOnce = false;
            m_states->setCurrentWidget(m_errorPage);
            emit loaded();
        });
}

bool ReportsScreen::privacyHidden() const
{
    return m_preferences.values().privacyHidden;
}

void ReportsScreen::display()
{
    // All four panels are redrawn, not just the visible one, so switching tabs needs no new work.
    // showTab() then updates the trend chart for the current tab.
    const bool hidden = privacyHidden();
    m_sales->display(m_data, hidden);
    m_profit->display(m_data, hidden);
    m_debts->display(m_data, hidden);
    m_stock->display(m_data, hidden);
    showTab();
}

void ReportsScreen::showTab()
{
    const QString current = tab();
    // These defaults serve the sales tab and any unknown key. The stock tab changes only the panel
    // because its trend card is hidden.
    TrendChart::Measure measure = TrendChart::Measure::Sales;
    QString titleKey = QStringLiteral("message051");
    QWidget* panel = m_sales;
    if (current == QLatin1String("profit")) {
        measure = TrendChart::Measure::Profit;
        titleKey = QStringLiteral("message052");
        panel = m_profit;
    } else if (current == QLatin1String("debts")) {
        measure = TrendChart::Measure::Debt;
        titleKey = QStringLiteral("reports.newDebt");
        panel = m_debts;
    } else if (current == QLatin1String("stock")) {
        panel = m_stock;
    }
    m_panels->setCurrentWidget(panel);
    // Only the shown panel counts for the stack's height.
    for (int i = 0; i < m_panels->count(); ++i) {
        QWidget* page = m_panels->widget(i);
        // QStackedWidget takes its size hint from pages whose policy is not Ignored, so a long
        // hidden panel cannot leave blank space under a short one.
        page->setSizePolicy(QSizePolicy::Preferred, page == panel ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_panels->adjustSize();
    m_trendCard->setVisible(panel != m_stock);
    m_trendTitle->setText(t(titleKey));
    // The chart reads the trend from the last answer, so switching tabs only changes which measure
    // it draws.
    m_trend->setTrend(m_data.trend, measure);
}

// The confirmation text shows the sale's net amount and date. created_at is read as a JSON number
// and cast to qint64 for formatDateTime.
void ReportsScreen::deleteSale(const QJsonObject& sale)
{
    const QString id = sale.value(QStringLiteral("id")).toString();
    const QVariantMap params {
        { QStringLiteral("value0"), formatCurrency(sale.value(QStringLiteral("net_amount")).toDouble()) },
        { QStringLiteral("value1"), formatDateTime(qint64(sale.value(QStringLiteral("created_at")).toDouble())) },
    };
    confirmAction({ t(QStringLiteral("message395")), t(QStringLiteral("message396"), params),
                      t(QStringLiteral("message019")), QString(), true },
        [this, id, guard = QPointer<ReportsScreen>(this)](bool confirmed) {
            if (!confirmed || !guard)
                return;
            whenFinished(
                this, m_services.call([id](ServiceSet& services) { services.sales->deleteSale(id); }),
                [this] {
                    // Reloading removes the deleted sale from the recent list and from every total
                    // at once.
                    reload();
                    notify({ t(QStringLiteral("message076")), t(QStringLiteral("message397")) }, {});
                },
                [](const std::exception_ptr& failure) {
                    qCWarning(lcReportsScreen) << "Error deleting sale:" << describeFailure(failure);
                    notify({ t(QStringLiteral("message020")), t(QStringLiteral("message398")) }, {});
                });
        });
}

void ReportsScreen::showOfferImpact()
{
    Button* button = m_profit->offersButton();
    // A click while the previous request is still running is ignored, so only one offer-impact
    // request runs at a time.
    if (button->isLoading())
        return;
    button->setLoading(true);
    // This uses the filter of the figures on screen when there is one. The dialog then matches
    // what is shown, even if a new period is still loading. Before any answer it falls back to the
    // current choice.
    const QJsonObject wanted = m_data.filter.isEmpty() ? filter() : m_data.filter;
    whenFinished(
        this, m_services.call([wanted](ServiceSet& services) { return services.reports->getOfferImpact(wanted); }),
        [this, button](const QJsonArray& products) {
            button->setLoading(false);
            m_offerDialog->showImpact(products, privacyHidden());
            emit offerImpactShown();
        },
        [button](const std::exception_ptr& failure) {
            button->setLoading(false);
            qCWarning(lcReportsScreen) << "Error loading offer impact:" << describeFailure(failure);
            notify({ t(QStringLiteral("message020")), t(QStringLiteral("offers.error")) }, {});
        });
}

// Each stage ends on a view a screenshot can capture. "done" closes whatever "offers" and "picker"
// left open.
void ReportsScreen::stageForScreenshot(const QString& what)
{
    if (what == QLatin1String("done")) {
        m_offerDialog->hide();
        m_picker->closeField();
        return;
    }
    if (what == QLatin1String("picker")) {
        choosePeriod(kCustomPeriodKey);
        m_picker->openField(CustomRangePicker::Field::Start);
        return;
    }
    // choosePeriod() is skipped when 30 days is already chosen, to avoid a needless reload.
    if (m_period != QLatin1String("30days"))
        choosePeriod(QStringLiteral("30days"));
    if (what == QLatin1String("offers")) {
        chooseTab(QStringLiteral("profit"));
        showOfferImpact();
        return;
    }
    chooseTab(what);
    if (what == QLatin1String("sales"))
        return; // the sales chart in view
    // The tab's own figures in view, once they are laid out.
    const auto scrollToPanel = [this] {
        // The delay lets the panels lay out before scrolling. The scroll value is the panels' y
        // offset inside the scrolled page.
        QTimer::singleShot(200, this,
            [this] { m_scroll->verticalScrollBar()->setValue(m_panels->mapTo(m_scroll->widget(), QPoint()).y()); });
    };
    // While a load runs, the scroll waits for loaded(). SingleShotConnection disconnects after the
    // first emission, so later loads do not scroll again.
    if (m_loading)
        connect(this, &ReportsScreen::loaded, this, scrollToPanel, Qt::SingleShotConnection);
    else
        scrollToPanel();
}

bool ReportsScreen::showsTrend() const
{
    // isVisibleTo() checks visibility relative to this screen, so it holds even while the screen
    // itself is hidden. The same applies to the checks below.
    return m_trendCard->isVisibleTo(this);
}

QString ReportsScreen::trendTitle() const
{
    return m_trendTitle->text();
}

bool ReportsScreen::showsError() const
{
    // The stack is hidden while a custom range is incomplete, and then neither the error nor the
    // content counts as shown.
    return m_states->isVisibleTo(this) && m_states->currentWidget() == m_errorPage;
}

bool ReportsScreen::showsContent() const
{
    return m_states->isVisibleTo(this) && m_states->currentWidget() == m_content;
}

QString ReportsScreen::errorText() const
{
    return m_errorState->title();
}

bool ReportsScreen::showsWeekHint() const
{
    return m_weekHint->isVisibleTo(this);
}

bool ReportsScreen::showsCustomIncomplete() const
{
    return m_customIncomplete->isVisibleTo(this);
}

// Each time the screen appears it loads fresh figures for the current period and tab.
void ReportsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

void ReportsScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Left: whatever is still on its way is not shown.
    m_requests.invalidate();
    m_loading = false;
}

// The panels build their texts with t() during display(), so a language change redraws them after
// retitling the screen's own widgets.
void ReportsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        if (m_loadedOnce)
            display();
    }
}

// Each period button is looked up by the same key it was stored under in buildPeriodChoice().
void ReportsScreen::retranslate()
{
    m_subtitle->setText(t(QStringLiteral("message403")));
    m_periodLabel->setText(t(QStringLiteral("message404")));
    for (const PeriodChoice& choice : kReportPeriods)
        m_periodButtons.value(QString::fromLatin1(choice.key))->setTitle(t(QString::fromLatin1(choice.labelKey)));
    m_weekHint->setText(t(QStringLiteral("period.weekHint")));
    m_customIncomplete->setText(t(QStringLiteral("reports.customIncomplete")));
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_errorState->setTitle(t(QStringLiteral("reports.loadError")));
    m_retry->setTitle(t(QStringLiteral("reports.retry")));
}
