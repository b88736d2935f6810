/*
 * Shows the key figures for a chosen period, together with expiry and low-stock lists, and
 * refreshes them each time the screen is shown or the period changes. reload asks the protected
 * services for metrics, unarchived products and the cash balance in one job. It tags the job with
 * a LatestRequest ticket so only the newest answer is used. The answer is stored in m_metrics,
 * m_cashBalance and m_products, and display rebuilds every card and list from that stored state
 * alone. Preference and language changes therefore redraw without loading again. Without metrics
 * the figures stay hidden, and a no-data notice appears once the first answer has arrived.
 */
#include "features/reports/ui/DashboardScreen.h"

#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DisplayLocale.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/cash/services/CashRepository.h"
#include "features/products/services/Expiry.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/services/StockRules.h"
#include "features/reports/services/AnalyticsService.h"
#include "features/reports/services/InventoryValuation.h"
#include "features/reports/services/ReportingPeriods.h"
#include "features/settings/services/PrivacyPin.h"
#include "services/ProtectedServices.h"
#include "settings/Preferences.h"
#include "shell/AppLogo.h"
#include "shell/kit/Card.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/StatCard.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <exception>

Q_LOGGING_CATEGORY(lcDashboard, "tillvane.dashboard")

namespace {

// Each expiry group and the low-stock list shows at most this many products.
constexpr int kDashboardListLength = 5;

// The result of one load job. metrics is empty exactly when metricsFailure holds the caught
// exception. cashBalance is filled only when the metrics loaded and the balance query did not
// throw.
struct DashboardData
{
    std::optional<QJsonObject> metrics;
    std::exception_ptr metricsFailure;
    QJsonArray products; // not archived, newest first
    std::optional<double> cashBalance;
};

const QList<QPair<QString, QString>>& dashboardPeriods()
{
    // Each pair is a period value, later passed to ReportingPeriods::range through m_period, and
    // the translation key for its button and caption; the list order is the button order.
    static const QList<QPair<QString, QString>> periods { { QStringLiteral("today"), QStringLiteral("message006") },
        { QStringLiteral("yesterday"), QStringLiteral("message007") },
        { QStringLiteral("7days"), QStringLiteral("message008") },
        { QStringLiteral("30days"), QStringLiteral("message009") } };
    return periods;
}

ThemedLabel* dashLabel(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

// One "label … value" line of a card list.
void addDashLine(QVBoxLayout* list, const QString& label, const QString& value, Theme::ColorName valueColor)
{
    // The label takes the spare width while the value keeps its natural width without wrapping, so
    // the values line up at the trailing edge.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("dashLine"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = dashLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary);
    name->setObjectName(QStringLiteral("dashLineLabel"));
    name->setText(label);
    auto* figure = new ThemedLabel(Theme::TextStyle::Body, valueColor, ThemedLabel::Placement::Start);
    figure->setObjectName(QStringLiteral("dashLineValue"));
    figure->setWordWrap(false);
    figure->setText(value);
    layout->addWidget(name, 1);
    layout->addWidget(figure);
    list->addWidget(row);
}

// Reads a list back as text. A line row gives label|value, a plain label such as the empty-list
// notice gives its own text, and layout items without a widget are skipped.
QStringList dashLines(const QVBoxLayout* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        QWidget* row = list->itemAt(i)->widget();
        if (!row)
            continue;
        auto* name = row->findChild<ThemedLabel*>(QStringLiteral("dashLineLabel"));
        auto* value = row->findChild<ThemedLabel*>(QStringLiteral("dashLineValue"));
        if (name && value)
            lines.append(name->text() + u'|' + value->text());
        else if (auto* label = qobject_cast<ThemedLabel*>(row))
            lines.append(label->text());
    }
    return lines;
}

double dashMetric(const QJsonObject& metrics, const char* field)
{
    // A missing or non-numeric field reads as 0.
    return metrics.value(QLatin1String(field)).toDouble();
}

} // namespace

DashboardScreen::DashboardScreen(ProtectedServices& services, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_preferences(preferences)
    , m_appName(dashLabel(Theme::TextStyle::H3, &Theme::Colors::primary))
    , m_title(dashLabel(Theme::TextStyle::H1, &Theme::Colors::textPrimary))
    , m_subtitle(dashLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_periodLabel(dashLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_periods(new ChoiceButtons)
    , m_loadingLabel(dashLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted))
    , m_noData(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre))
    , m_figures(new QWidget)
    , m_revenue(new StatCard)
    , m_netProfit(new StatCard)
    , m_count(new StatCard)
    , m_basket(new StatCard)
    , m_stock(new StatCard)
    , m_margin(new StatCard)
    , m_cash(new StatCard)
    , m_detailTitle(dashLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_detail(new QVBoxLayout)
    , m_expiryTitle(dashLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_expiry(new QVBoxLayout)
    , m_lowStockTitle(dashLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_lowStock(new QVBoxLayout)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    m_noData->setObjectName(QStringLiteral("dashNoData"));
    m_cash->setObjectName(QStringLiteral("dashCash"));
    // The period buttons are added in dashboardPeriods order and start on m_period, which begins
    // as today.
    for (const auto& [value, key] : dashboardPeriods())
        m_periods->addChoice(value, key);
    m_periods->setCurrent(m_period);
    connect(m_periods, &ChoiceButtons::chosen, this, &DashboardScreen::choosePeriod);
    // Privacy mode switched elsewhere masks or shows the figures at once.
    connect(&m_preferences, &Preferences::changed, this, &DashboardScreen::display);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The width limit is the list column plus the md margin on each side, matching the page
    // margins set in buildContent.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(buildContent());
    retranslate();
    display();
}

QWidget* DashboardScreen::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);

    auto* brand = new QHBoxLayout;
    brand->setSpacing(Theme::Spacing::sm);
    brand->addWidget(new AppLogo(32));
    brand->addWidget(m_appName, 1);
    column->addLayout(brand);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addWidget(m_periodLabel);
    column->addWidget(m_periods);
    column->addWidget(m_loadingLabel);
    column->addWidget(m_noData);

    auto* figures = new QVBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(Theme::Spacing::md);
    auto* grid = new QGridLayout;
    grid->setSpacing(Theme::Spacing::md);
    // Seven cards fill a two-column grid by index: card i goes to row i/2, column i%2. Cash, at
    // index 6, therefore sits alone in row 3, column 0.
    const QList<StatCard*> cards { m_revenue, m_netProfit, m_count, m_basket, m_stock, m_margin, m_cash };
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // Cards of one row share its height: the figures stay at the top of each.
        cards.at(i)->contentLayout()->addStretch(1);
        grid->addWidget(cards.at(i), int(i / 2), int(i % 2));
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    figures->addLayout(grid);

    // Each list card puts its title above the list layout. The layouts are kept as members so
    // display can clear and refill them.
    const auto listCard = [](ThemedLabel* title, QVBoxLayout* list) {
        auto* card = new Card;
        card->addWidget(title);
        list->setSpacing(Theme::Spacing::xs);
        card->contentLayout()->addLayout(list);
        return card;
    };
    figures->addWidget(listCard(m_detailTitle, m_detail));
    figures->addWidget(listCard(m_expiryTitle, m_expiry));
    figures->addWidget(listCard(m_lowStockTitle, m_lowStock));
    column->addWidget(m_figures);
    column->addStretch(1);
    // The whole page scrolls vertically inside the width-limited column.
    return new VerticalScrollArea(page);
}

void DashboardScreen::choosePeriod(const QString& period)
{
    // Choosing the current period again does nothing, so no extra load starts.
    if (period == m_period)
        return;
    m_period = period;
    m_periods->setCurrent(period);
    // retranslate updates the period caption to the new choice before the load starts.
    retranslate();
    reload();
}

void DashboardScreen::reload()
{
    // m_loading is set before the job starts so the loading label shows at once. Taking a new
    // ticket makes every earlier ticket stale.
    m_loading = true;
    m_loadingLabel->show();
    const LatestRequest::Ticket request = m_requests.next();
    whenFinished(
        this, m_services.call([period = m_period](ServiceSet& services) {
            DashboardData data;
            // endDate stays 0 if computing the range fails, but then metricsFailure is set and the
            // balance query below is skipped.
            qint64 endDate = 0;
            try {
                const QJsonObject range = ReportingPeriods::range(period);
                endDate = ReportingPeriods::endOf(range);
                data.metrics = services.analytics->getDashboardMetrics(range);
            } catch (...) {
                data.metricsFailure = std::current_exception();
            }
            // Products load independently of the metrics. Only std::exception is caught here, and
            // the list is reset because a throw mid-loop would leave it partly filled.
            try {
                for (const QJsonValue& product : services.products->getAllProducts()) {
                    if (!InventoryValuation::isArchived(product.toObject()))
                        data.products.append(product);
                }
            } catch (const std::exception& error) {
                // Without the products the lists stay empty; the figures still show.
                qCWarning(lcDashboard) << "Error fetching products:" << error.what();
                data.products = {};
            }
            // The balance is read at the period's end, and only when the metrics loaded, since
            // endDate is known only then. A failure leaves cashBalance empty, which hides the cash
            // card.
            if (!data.metricsFailure) {
                try {
                    data.cashBalance = services.cash->getBalanceAsOf(endDate);
                } catch (const std::exception& error) {
                    qCWarning(lcDashboard) << "Error fetching the cash balance:" << error.what();
                }
            }
            return data;
        }),
        [this, request](const DashboardData& data) {
            // An answer for a stale ticket, including one arriving after hideEvent invalidated the
            // requests, is dropped untouched.
            if (!m_requests.isCurrent(request))
                return;
            m_loading = false;
            m_loadedOnce = true;
            m_metrics = data.metrics;
            m_cashBalance = data.cashBalance;
            m_products = data.products;
            // A metrics failure still stores the products, but display then hides every figure and
            // list and shows the no-data notice.
            if (data.metricsFailure) {
                qCWarning(lcDashboard) << "Error loading metrics:" << describeFailure(data.metricsFailure);
                notify({ t(QStringLiteral("message020")),
                           errorMessage(data.metricsFailure, t(QStringLiteral("message047"))) },
                    {});
            }
            display();
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            qCWarning(lcDashboard) << "Error loading metrics:" << describeFailure(failure);
            m_loading = false;
            m_loadedOnce = true;
            m_metrics.reset();
            m_cashBalance.reset();
            m_products = {};
            notify({ t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("message047"))) }, {});
            display();
            emit loaded();
        });
}

void DashboardScreen::display()
{
    m_loadingLabel->setVisible(m_loading);
    // The no-data notice waits for a first answer; until then only the loading label shows.
    m_noData->setVisible(m_loadedOnce && !m_metrics);
    m_figures->setVisible(m_metrics.has_value());
    if (!m_metrics)
        return;
    const QJsonObject& metrics = *m_metrics;
    // With privacy on, every figure goes through maskMoney, including the sales count and the
    // margin.
    const bool hidden = m_preferences.values().privacyHidden;
    const auto money = [hidden](double amount) { return maskMoney(hidden, formatCurrency(amount)); };
    using Kind = StatCard::Kind;

    const double net = dashMetric(metrics, "netProfit");
    const double margin = dashMetric(metrics, "profitMargin");
    m_revenue->setValue(money(dashMetric(metrics, "revenue")), Kind::Success);
    // A net profit of exactly zero counts as success.
    m_netProfit->setValue(money(net), net >= 0 ? Kind::Success : Kind::Danger);
    m_count->setValue(maskMoney(hidden, displayLocale().toString(qint64(dashMetric(metrics, "salesCount")))));
    m_basket->setValue(money(dashMetric(metrics, "averageBasketValue")));
    m_stock->setValue(money(dashMetric(metrics, "currentStockValue")));
    m_margin->setValue(
        maskMoney(hidden, displayLocale().toString(margin, 'f', 2) + u'%'), margin >= 0 ? Kind::Success : Kind::Danger);
    m_cash->setVisible(m_cashBalance.has_value());
    if (m_cashBalance)
        m_cash->setValue(money(*m_cashBalance), Kind::Success);

    // The lists are cleared and rebuilt on every display, so repeated calls after preference or
    // language changes never pile up lines.
    clearLayout(m_detail);
    const Theme::ColorName plain = &Theme::Colors::textPrimary;
    addDashLine(m_detail, t(QStringLiteral("message051")), money(dashMetric(metrics, "revenue")), plain);
    addDashLine(m_detail, t(QStringLiteral("message059")), money(dashMetric(metrics, "cogs")), plain);
    addDashLine(m_detail, t(QStringLiteral("message060")), money(dashMetric(metrics, "grossProfit")), plain);
    addDashLine(m_detail, t(QStringLiteral("message061")), money(dashMetric(metrics, "totalExpenses")), plain);
    addDashLine(m_detail, t(QStringLiteral("message062")), money(net),
        net >= 0 ? &Theme::Colors::success : &Theme::Colors::danger);

    clearLayout(m_expiry);
    // Expiry is judged against the current time when display runs, not when the data loaded.
    const ExpiryLists lists = expiryLists(m_products, Clock::nowMs());
    // Up to five expired products come first, then up to five expiring soon, giving at most ten
    // lines. The count is clamped because QList::first needs n no larger than the size.
    for (const QJsonObject& product :
        lists.expired.first(std::min<qsizetype>(kDashboardListLength, lists.expired.size())))
        addDashLine(m_expiry, product.value(QStringLiteral("name")).toString(), t(QStringLiteral("exp.expired")),
            &Theme::Colors::danger);
    for (const SoonEntry& entry : lists.soon.first(std::min<qsizetype>(kDashboardListLength, lists.soon.size())))
        addDashLine(m_expiry, entry.product.value(QStringLiteral("name")).toString(),
            t(QStringLiteral("exp.inDays"), { { QStringLiteral("days"), entry.daysLeft } }), &Theme::Colors::warning);
    if (lists.expired.isEmpty() && lists.soon.isEmpty()) {
        auto* none = dashLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted);
        none->setText(t(QStringLiteral("exp.none")));
        m_expiry->addWidget(none);
    }

    clearLayout(m_lowStock);
    int shown = 0;
    // Products are walked in stored order, newest first, and the first five that isLowStock
    // accepts are shown. The stop check comes before the filter, so the walk ends as soon as five
    // are listed.
    for (const QJsonValue& value : std::as_const(m_products)) {
        const QJsonObject product = value.toObject();
        if (shown == kDashboardListLength)
            break;
        if (!isLowStock(product))
            continue;
        ++shown;
        addDashLine(m_lowStock, product.value(QStringLiteral("name")).toString(),
            t(QStringLiteral("dash.stockLeft"),
                { { QStringLiteral("n"),
                    displayLocale().toString(product.value(QStringLiteral("stock_quantity")).toDouble()) } }),
            &Theme::Colors::warning);
    }
    // An empty list shows a muted notice, which dashLines reads back as a single plain text.
    if (shown == 0) {
        auto* none = dashLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted);
        none->setText(t(QStringLiteral("dash.lowStockEmpty")));
        m_lowStock->addWidget(none);
    }
}

QList<StatCard*> DashboardScreen::statCards() const
{
    return { m_revenue, m_netProfit, m_count, m_basket, m_stock, m_margin, m_cash };
}

bool DashboardScreen::showsCashCard() const
{
    // isVisibleTo(this) answers from the widgets' own visibility flags, so the check works while
    // the screen itself is hidden. The cash card counts only when the figures block is visible
    // too.
    return m_figures->isVisibleTo(this) && m_cash->isVisibleTo(this);
}

bool DashboardScreen::showsNoData() const
{
    return m_noData->isVisibleTo(this);
}

QStringList DashboardScreen::detailTexts() const
{
    return dashLines(m_detail);
}

QStringList DashboardScreen::expiryTexts() const
{
    return dashLines(m_expiry);
}

QStringList DashboardScreen::lowStockTexts() const
{
    return dashLines(m_lowStock);
}

void DashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show starts a fresh load.
    reload();
}

void DashboardScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Left: whatever is still loading arrives for nobody.
    m_requests.invalidate();
    // m_loading is cleared here because no answer to the invalidated request will ever reset it.
    m_loading = false;
}

void DashboardScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // display runs after retranslate because the detail and list lines embed translated texts.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        display();
    }
}

void DashboardScreen::retranslate()
{
    m_appName->setText(t(QStringLiteral("app.name")));
    m_title->setText(t(QStringLiteral("message049")));
    m_subtitle->setText(t(QStringLiteral("message050")));
    // The caption takes the key of the entry matching m_period; with no match it keeps its
    // previous text.
    for (const auto& [value, key] : dashboardPeriods()) {
        if (value == m_period)
            m_periodLabel->setText(t(key));
    }
    m_loadingLabel->setText(t(QStringLiteral("message035")));
    m_noData->setText(t(QStringLiteral("message063")));
    m_revenue->setTitle(t(QStringLiteral("message051")));
    m_netProfit->setTitle(t(QStringLiteral("message052")));
    m_count->setTitle(t(QStringLiteral("message053")));
    m_count->setNote(t(QStringLiteral("message054")));
    m_basket->setTitle(t(QStringLiteral("message055")));
    m_stock->setTitle(t(QStringLiteral("message056")));
    m_stock->setNote(t(QStringLiteral("reports.stockHint")));
    m_margin->setTitle(t(QStringLiteral("message057")));
    m_cash->setTitle(t(QStringLiteral("cash.balance")));
    m_detailTitle->setText(t(QStringLiteral("message058")));
    m_expiryTitle->setText(t(QStringLiteral("exp.title")));
    m_lowStockTitle->setText(t(QStringLiteral("dash.lowStock")));
}
