/*
 * Shows a cart's money figures as label/value rows: subtotal, discount, tax and total. The
 * constructor builds every label once and stacks four rows. showCart fills the values from the
 * cart and hides the discount and tax rows when they are zero, while retranslate sets the fixed
 * captions. The tax caption is set by showCart, not retranslate, because it carries the cart's tax
 * percent, so a language change reaches it on the next showCart call.
 */
#include "features/pos/ui/CheckoutTotals.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/services/QuantityText.h"
#include "features/pos/ui/LabelValueRow.h"
#include "shell/kit/ThemedLabel.h"

#include <QVBoxLayout>

// Only the discount and tax rows are kept as members, because showCart toggles them; the subtotal
// and total rows are held by the layout alone.
CheckoutTotals::CheckoutTotals(QWidget* parent)
    : QWidget(parent)
    , m_subtotalLabel(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_subtotal(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_discountLabel(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_discountValue(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::danger))
    , m_taxLabel(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_taxValue(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_totalLabel(LabelValueRow::makeLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_total(LabelValueRow::makeLabel(Theme::TextStyle::H2, &Theme::Colors::primary))
    , m_discountRow(new LabelValueRow(m_discountLabel, m_discountValue))
    , m_taxRow(new LabelValueRow(m_taxLabel, m_taxValue))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(new LabelValueRow(m_subtotalLabel, m_subtotal));
    layout->addWidget(m_discountRow);
    layout->addWidget(m_taxRow);
    layout->addWidget(new LabelValueRow(m_totalLabel, m_total));
}

void CheckoutTotals::showCart(const Cart& cart)
{
    m_subtotal->setText(formatCurrency(cart.getSubtotal()));
    const double discount = cart.getTotalDiscount();
    // A zero discount hides the row, but the value is still written. It is negated, so a 5.00
    // discount goes to the signed formatter as -5.00.
    m_discountRow->setVisible(discount > 0);
    m_discountValue->setText(formatSignedCurrency(-discount));
    // The row hides at 0 percent. The percent is formatted as a quantity and put into the "pct"
    // placeholder of the tax.row caption.
    m_taxRow->setVisible(cart.taxPercent() > 0);
    m_taxLabel->setText(t(QStringLiteral("tax.row"), { { QStringLiteral("pct"), formatQuantity(cart.taxPercent()) } }));
    m_taxValue->setText(formatCurrency(cart.getTaxAmount()));
    m_total->setText(formatCurrency(cart.getTotal()));
}

void CheckoutTotals::retranslate()
{
    m_subtotalLabel->setText(t(QStringLiteral("message205")));
    m_discountLabel->setText(t(QStringLiteral("message206")));
    m_totalLabel->setText(t(QStringLiteral("message262")));
}
