/*
 * Shows the period's profit figures from ReportsData.profit: gross and net profit side by side,
 * the margin across both columns, a card of profit per method, then cost of goods and expenses.
 * display retranslates first and fills every card anew; hidden masks each figure and also hides
 * the net growth badge. The offers button is not handled here; its click is forwarded as
 * offersRequested.
 */
#include "features/reports/ui/ProfitReportPanel.h"

#include "app/CurrencyFormat.h"
#include "app/DisplayLocale.h"
#include "app/Translator.h"
#include "features/reports/ui/GrowthBadge.h"
#include "features/reports/ui/ReportRows.h"
#include "features/reports/ui/ReportsData.h"
#include "features/settings/services/PrivacyPin.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/StatCard.h"
#include "shell/kit/ThemedLabel.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QVBoxLayout>

ProfitReportPanel::ProfitReportPanel(QWidget* parent)
    : QWidget(parent)
    , m_offers(new Button(QString(), Button::Variant::Secondary))
    , m_gross(new StatCard)
    , m_net(new StatCard)
    , m_margin(new StatCard)
    , m_methodTitle(ReportRows::title())
    , m_methods(new QVBoxLayout)
    , m_cogs(new StatCard)
    , m_expenses(new StatCard)
{
    setObjectName(QStringLiteral("profitReport"));
    m_offers->setObjectName(QStringLiteral("offersImpact"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(m_offers);
    auto* figures = new QGridLayout;
    figures->setSpacing(Theme::Spacing::md);
    figures->addWidget(m_gross, 0, 0);
    figures->addWidget(m_net, 0, 1);
    // The margin card spans both columns of row 1, under gross and net.
    figures->addWidget(m_margin, 1, 0, 1, 2);
    column->addLayout(figures);
    column->addWidget(ReportRows::listCard(m_methodTitle, m_methods));
    auto* costs = new QGridLayout;
    costs->setSpacing(Theme::Spacing::md);
    costs->addWidget(m_cogs, 0, 0);
    costs->addWidget(m_expenses, 0, 1);
    column->addLayout(costs);
    column->addStretch(1);
    connect(m_offers, &QAbstractButton::clicked, this, &ProfitReportPanel::offersRequested);
    retranslate();
}

void ProfitReportPanel::display(const ReportsData& data, bool hidden)
{
    retranslate();
    const QJsonObject& profit = data.profit;
    const double net = profit.value(QStringLiteral("netProfit")).toDouble();
    const double margin = profit.value(QStringLiteral("profitMargin")).toDouble();
    m_gross->setValue(maskMoney(hidden, formatCurrency(profit.value(QStringLiteral("grossProfit")).toDouble())));
    // Net profit and margin are coloured by sign: 0 or more is success, below 0 is danger.
    m_net->setValue(
        maskMoney(hidden, formatCurrency(net)), net >= 0 ? StatCard::Kind::Success : StatCard::Kind::Danger);
    // The previous net is read only when data.previous is an object; otherwise an undefined value
    // makes compare return no badge.
    const QJsonValue previousNet
        = data.previous.isObject() ? data.previous.toObject().value(QStringLiteral("netProfit")) : QJsonValue();
    // With hidden set, the badge is hidden too, so no comparison appears beside masked figures.
    GrowthBadge::show(m_net->badge(), hidden ? std::nullopt : GrowthBadge::compare(net, previousNet));
    // The margin shows two decimals and a percent sign; for example, 12.5 shows as 12.50%.
    m_margin->setValue(maskMoney(hidden, displayLocale().toString(margin, 'f', 2) + QStringLiteral("%")),
        margin >= 0 ? StatCard::Kind::Success : StatCard::Kind::Danger);
    m_cogs->setValue(maskMoney(hidden, formatCurrency(profit.value(QStringLiteral("cogs")).toDouble())));
    m_expenses->setValue(maskMoney(hidden, formatCurrency(profit.value(QStringLiteral("expenses")).toDouble())));

    // Rows are cleared and rebuilt on each display. Each row pairs the method's label with its
    // sale count and profit, which are masked separately and joined by a middle dot.
    clearLayout(m_methods);
    for (const QJsonValue& value : profit.value(QStringLiteral("profitByMethod")).toArray()) {
        const QJsonObject method = value.toObject();
        const QString figures
            = maskMoney(hidden,
                  t(QStringLiteral("reports.saleCount"),
                      { { QStringLiteral("count"), method.value(QStringLiteral("count")).toDouble() } }))
            + QStringLiteral(" · ")
            + maskMoney(hidden, formatCurrency(method.value(QStringLiteral("profit")).toDouble()));
        ReportRows::add(m_methods, ReportRows::methodLabel(method.value(QStringLiteral("method")).toString()), figures);
    }
}

QStringList ProfitReportPanel::methodRows() const
{
    return ReportRows::texts(m_methods);
}

void ProfitReportPanel::retranslate()
{
    m_offers->setTitle(t(QStringLiteral("offers.impact")));
    m_gross->setTitle(t(QStringLiteral("message060")));
    m_net->setTitle(t(QStringLiteral("message052")));
    m_margin->setTitle(t(QStringLiteral("message057")));
    m_methodTitle->setText(t(QStringLiteral("reports.profitByMethod")));
    m_cogs->setTitle(t(QStringLiteral("message414")));
    m_expenses->setTitle(t(QStringLiteral("message122")));
}
