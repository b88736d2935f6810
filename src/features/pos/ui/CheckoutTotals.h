#pragma once

#include <QWidget>

class Cart;
class ThemedLabel;

// The sums under the payment: subtotal, the discount and the tax (each only when there is one)
// and the total to pay.
class CheckoutTotals : public QWidget
{
    Q_OBJECT
public:
    explicit CheckoutTotals(QWidget* parent = nullptr);

    void showCart(const Cart& cart);
    void retranslate();

private:
    ThemedLabel* m_subtotalLabel;
    ThemedLabel* m_subtotal;
    ThemedLabel* m_discountLabel;
    ThemedLabel* m_discountValue;
    ThemedLabel* m_taxLabel;
    ThemedLabel* m_taxValue;
    ThemedLabel* m_totalLabel;
    ThemedLabel* m_total;
    QWidget* m_discountRow;
    QWidget* m_taxRow;
};
