/*
 * A modal that lists the offers' impact from an array of product objects. showImpact stores the
 * products and the hidden flag, rebuilds the body and opens the modal; closing only hides it, so
 * the same dialog is reused. rebuild clears the body and adds a title and a scope hint. It then
 * totals three figures over all products and adds each product's name, quantity, prices and
 * figures, with every amount masked when hidden.
 */
#include "features/reports/ui/OfferImpactDialog.h"

#include "app/CurrencyFormat.h"
#include "app/DisplayLocale.h"
#include "app/Translator.h"
#include "features/reports/ui/ReportRows.h"
#include "features/settings/services/PrivacyPin.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QJsonObject>
#include <QVBoxLayout>

OfferImpactDialog::OfferImpactDialog(QWidget* host)
    : Modal(host)
    , m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("offerImpactDialog"));
    setMaximumBoxWidth(maxWidth);
    auto* content = new QWidget;
    content->setLayout(m_body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(Theme::Spacing::sm);
    setContent(content);
    // A close request only hides the dialog; the constructor also hides it, so it stays out of
    // view until showImpact.
    connect(this, &Modal::closeRequested, this, &QWidget::hide);
    hide();
}

void OfferImpactDialog::showImpact(const QJsonArray& products, bool hidden)
{
    m_products = products;
    m_hidden = hidden;
    rebuild();
    open();
}

void OfferImpactDialog::rebuild()
{
    clearLayout(m_body);
    // Every amount in the body passes through this, so hidden masks them all alike.
    const auto money = [this](double amount) { return maskMoney(m_hidden, formatCurrency(amount)); };
    ThemedLabel* title = ReportRows::title();
    title->setText(t(QStringLiteral("offers.impact")));
    m_body->addWidget(title);
    ThemedLabel* scope = ThemedLabel::hint();
    scope->setText(t(QStringLiteral("offers.scope")));
    m_body->addWidget(scope);

    // Totals are summed before the empty check, so an empty array still shows three rows of zero;
    // a missing key adds 0.
    double reduction = 0;
    double actual = 0;
    double regular = 0;
    for (const QJsonValue& value : std::as_const(m_products)) {
        const QJsonObject product = value.toObject();
        reduction += product.value(QStringLiteral("reduction")).toDouble();
        actual += product.value(QStringLiteral("actualProfit")).toDouble();
        regular += product.value(QStringLiteral("regularProfit")).toDouble();
    }
    auto* totals = new QVBoxLayout;
    totals->setSpacing(Theme::Spacing::xs);
    ReportRows::add(totals, t(QStringLiteral("offers.reduction")), money(reduction));
    ReportRows::add(totals, t(QStringLiteral("offers.actual")), money(actual));
    ReportRows::add(totals, t(QStringLiteral("offers.regular")), money(regular));
    m_body->addLayout(totals);

    // With no products, the empty line ends the body after the totals.
    if (m_products.isEmpty()) {
        ThemedLabel* empty = ReportRows::emptyLine();
        empty->setText(t(QStringLiteral("offers.empty")));
        m_body->addWidget(empty);
        return;
    }
    for (const QJsonValue& value : std::as_const(m_products)) {
        const QJsonObject product = value.toObject();
        ThemedLabel* name
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
        // The quantity uses two decimals in the display locale; for example, a quantity of 3 shows
        // as ×3.00 in an English locale.
        name->setText(product.value(QStringLiteral("name")).toString() + QStringLiteral(" ×")
            + displayLocale().toString(product.value(QStringLiteral("quantity")).toDouble(), 'f', 2));
        m_body->addWidget(name);
        ThemedLabel* detail = ThemedLabel::hint();
        detail->setText(t(QStringLiteral("offers.priceDetail"),
            { { QStringLiteral("regular"), money(product.value(QStringLiteral("regularRevenue")).toDouble()) },
                { QStringLiteral("offered"), money(product.value(QStringLiteral("offeredRevenue")).toDouble()) } }));
        m_body->addWidget(detail);
        auto* figures = new QVBoxLayout;
        figures->setSpacing(Theme::Spacing::xs);
        ReportRows::add(figures, t(QStringLiteral("offers.reduction")),
            money(product.value(QStringLiteral("reduction")).toDouble()));
        ReportRows::add(figures, t(QStringLiteral("offers.actual")),
            money(product.value(QStringLiteral("actualProfit")).toDouble()));
        m_body->addLayout(figures);
    }
}

QStringList OfferImpactDialog::shownTexts() const
{
    QStringList texts;
    // Collects the labels under the content widget with findChildren, including those placed
    // through nested layouts.
    for (ThemedLabel* label : content()->findChildren<ThemedLabel*>())
        texts.append(label->text());
    return texts;
}
