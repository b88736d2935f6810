/*
 * Shows the outstanding customer debts from ReportsData.debts: a danger-coloured total card, then
 * a card that lists each debtor's name and balance, or a no-debtors line. display retranslates
 * first and rebuilds the list on every call; with hidden set, every amount goes through maskMoney.
 */
#include "features/reports/ui/DebtReportPanel.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/reports/ui/ReportRows.h"
#include "features/reports/ui/ReportsData.h"
#include "features/settings/services/PrivacyPin.h"
#include "shell/kit/Card.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/StatCard.h"
#include "shell/kit/ThemedLabel.h"

#include <QJsonArray>
#include <QVBoxLayout>

DebtReportPanel::DebtReportPanel(QWidget* parent)
    : QWidget(parent)
    , m_total(new StatCard)
    , m_debtorsTitle(ReportRows::title())
    , m_debtors(new QVBoxLayout)
{
    setObjectName(QStringLiteral("debtReport"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(m_total);
    column->addWidget(ReportRows::listCard(m_debtorsTitle, m_debtors));
    column->addStretch(1);
    retranslate();
}

void DebtReportPanel::display(const ReportsData& data, bool hidden)
{
    retranslate();
    m_total->setValue(maskMoney(hidden, formatCurrency(data.debts.value(QStringLiteral("total")).toDouble())),
        StatCard::Kind::Danger);
    // Old rows are removed before the new ones are added, so repeated display calls never stack
    // lists.
    clearLayout(m_debtors);
    const QJsonArray customers = data.debts.value(QStringLiteral("customers")).toArray();
    for (const QJsonValue& value : customers) {
        const QJsonObject customer = value.toObject();
        ReportRows::add(m_debtors, customer.value(QStringLiteral("name")).toString(),
            maskMoney(hidden, formatCurrency(customer.value(QStringLiteral("debt_balance")).toDouble())));
    }
    // The empty line is added only when the array is empty, which includes a missing customers
    // key.
    if (customers.isEmpty()) {
        ThemedLabel* empty = ReportRows::emptyLine();
        empty->setText(t(QStringLiteral("reports.noDebtors")));
        m_debtors->addWidget(empty);
    }
}

QStringList DebtReportPanel::debtorRows() const
{
    return ReportRows::texts(m_debtors);
}

void DebtReportPanel::retranslate()
{
    m_total->setTitle(t(QStringLiteral("reports.outstanding")));
    m_total->setNote(t(QStringLiteral("reports.outstandingHint")));
    m_debtorsTitle->setText(t(QStringLiteral("reports.debts")));
}
