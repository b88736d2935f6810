/*
 * Builds the sales tab: revenue, count and average cards, plus list cards for payment methods, top
 * products and recent sales. display() rebuilds everything from one ReportsData each time. It
 * masks figures when privacy is on and compares revenue and count with the previous period. Each
 * recent sale gets a delete button that emits deleteRequested with that sale's object, which the
 * screen confirms and carries out.
 */
#include "features/reports/ui/SalesReportPanel.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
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
#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>

SalesReportPanel::SalesReportPanel(QWidget* parent)
    : QWidget(parent)
    , m_revenue(new StatCard)
    , m_count(new StatCard)
    , m_average(new StatCard)
    , m_methodTitle(ReportRows::title())
    , m_methods(new QVBoxLayout)
    , m_methodNote(ThemedLabel::hint())
    , m_topTitle(ReportRows::title())
    , m_top(new QVBoxLayout)
    , m_recentTitle(ReportRows::title())
    , m_recent(new QVBoxLayout)
{
    setObjectName(QStringLiteral("salesReport"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::md);
    auto* figures = new QGridLayout;
    figures->setSpacing(Theme::Spacing::md);
    figures->addWidget(m_revenue, 0, 0);
    figures->addWidget(m_count, 0, 1);
    // The average card spans both columns of the second row.
    figures->addWidget(m_average, 1, 0, 1, 2);
    column->addLayout(figures);
    Card* methods = ReportRows::listCard(m_methodTitle, m_methods);
    methods->addWidget(m_methodNote);
    column->addWidget(methods);
    column->addWidget(ReportRows::listCard(m_topTitle, m_top));
    column->addWidget(ReportRows::listCard(m_recentTitle, m_recent));
    column->addStretch(1);
    retranslate();
}

void SalesReportPanel::display(const ReportsData& data, bool hidden)
{
    // The titles are refreshed on every display(), so a language change that leads to a redraw
    // also updates them.
    retranslate();
    const QJsonObject& sales = data.sales;
    // When previous is null, toObject() gives an empty object, but the comparisons below pass a
    // null value instead, unless previous really is an object.
    const QJsonObject previous = data.previous.toObject();
    const double revenue = sales.value(QStringLiteral("totalRevenue")).toDouble();
    const double count = sales.value(QStringLiteral("totalSales")).toDouble();
    m_revenue->setValue(maskMoney(hidden, formatCurrency(revenue)), StatCard::Kind::Success);
    m_count->setValue(maskMoney(hidden, ReportRows::countText(count)));
    m_average->setValue(maskMoney(hidden, formatCurrency(sales.value(QStringLiteral("averageOrderValue")).toDouble())));
    const QJsonValue none;
    // With privacy on, no comparison is passed, so no growth figure can hint at the hidden
    // amounts.
    GrowthBadge::show(m_revenue->badge(),
        hidden ? std::nullopt
               : GrowthBadge::compare(
                   revenue, data.previous.isObject() ? previous.value(QStringLiteral("revenue")) : none));
    GrowthBadge::show(m_count->badge(),
        hidden ? std::nullopt
               : GrowthBadge::compare(
                   count, data.previous.isObject() ? previous.value(QStringLiteral("salesCount")) : none));

    // Each list is cleared before it is rebuilt, so repeated display() calls do not stack rows.
    clearLayout(m_methods);
    for (const QJsonValue& value : sales.value(QStringLiteral("byMethod")).toArray()) {
        const QJsonObject method = value.toObject();
        // The count and the revenue are masked separately and joined with " · ", for example
        // "<count text> · <revenue>".
        const QString figures
            = maskMoney(hidden,
                  t(QStringLiteral("reports.saleCount"),
                      { { QStringLiteral("count"), method.value(QStringLiteral("count")).toDouble() } }))
            + QStringLiteral(" · ")
            + maskMoney(hidden, formatCurrency(method.value(QStringLiteral("revenue")).toDouble()));
        ReportRows::add(m_methods, ReportRows::methodLabel(method.value(QStringLiteral("method")).toString()), figures);
    }

    clearLayout(m_top);
    const QJsonArray top = sales.value(QStringLiteral("topProducts")).toArray();
    for (const QJsonValue& value : top) {
        const QJsonObject product = value.toObject();
        const QString figures
            = maskMoney(hidden, ReportRows::countText(product.value(QStringLiteral("quantity")).toDouble()))
            + QStringLiteral(" ") + t(QStringLiteral("message408")) + QStringLiteral(" ")
            + maskMoney(hidden, formatCurrency(product.value(QStringLiteral("revenue")).toDouble()));
        ReportRows::add(m_top, product.value(QStringLiteral("name")).toString(), figures);
    }
    // The top-products list gets a muted line when empty. The method list gets none.
    if (top.isEmpty()) {
        ThemedLabel* empty = ReportRows::emptyLine();
        empty->setText(t(QStringLiteral("message409")));
        m_top->addWidget(empty);
    }

    clearLayout(m_recent);
    for (const QJsonValue& value : data.recentSales) {
        const QJsonObject sale = value.toObject();
        const QString when = formatDateTime(qint64(sale.value(QStringLiteral("created_at")).toDouble()));
        QWidget* row = ReportRows::add(m_recent,
            maskMoney(hidden, formatCurrency(sale.value(QStringLiteral("net_amount")).toDouble())),
            when + QStringLiteral(" — ")
                + ReportRows::methodLabel(sale.value(QStringLiteral("payment_method")).toString()));
        // The button is added to the end of the row returned by add(), after the figures. The
        // lambda keeps its own copy of the sale object.
        auto* remove = new Button(t(QStringLiteral("message019")), Button::Variant::Danger);
        remove->setObjectName(QStringLiteral("recentSaleDelete"));
        remove->setSize(Button::Size::Small);
        row->layout()->addWidget(remove);
        connect(remove, &QAbstractButton::clicked, this, [this, sale] { emit deleteRequested(sale); });
    }
    // This line is not a "reportRow", so recentRows() and deleteButtons() both skip it.
    if (data.recentSales.isEmpty()) {
        ThemedLabel* empty = ReportRows::emptyLine();
        empty->setText(t(QStringLiteral("message413")));
        m_recent->addWidget(empty);
    }
}

QStringList SalesReportPanel::methodRows() const
{
    return ReportRows::texts(m_methods);
}

QStringList SalesReportPanel::topProductRows() const
{
    return ReportRows::texts(m_top);
}

QStringList SalesReportPanel::recentRows() const
{
    return ReportRows::texts(m_recent);
}

// Rows are searched in layout order, so the buttons line up with recentRows(). Items without a
// delete button, such as the empty line, add nothing.
QList<Button*> SalesReportPanel::deleteButtons() const
{
    QList<Button*> buttons;
    for (int i = 0; i < m_recent->count(); ++i) {
        if (QWidget* row = m_recent->itemAt(i)->widget()) {
            if (auto* button = row->findChild<Button*>(QStringLiteral("recentSaleDelete")))
                buttons.append(button);
        }
    }
    return buttons;
}

void SalesReportPanel::retranslate()
{
    m_revenue->setTitle(t(QStringLiteral("message051")));
    m_count->setTitle(t(QStringLiteral("message405")));
    m_average->setTitle(t(QStringLiteral("message406")));
    m_methodTitle->setText(t(QStringLiteral("reports.byMethod")));
    m_methodNote->setText(t(QStringLiteral("reports.methodNote")));
    m_topTitle->setText(t(QStringLiteral("message407")));
    m_recentTitle->setText(t(QStringLiteral("message410")));
}
