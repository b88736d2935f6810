#pragma once

#include <QPointer>

class CreditSaleDialog;
class CustomerFormDialog;
class DiscountDialog;
class ReceiptDialog;
class WaiverDialog;
class QWidget;

// The payment panel's dialogs. They float over the window, which may outlive the panel, so they
// are deleted with this rather than with the window.
class CheckoutDialogs
{
public:
    explicit CheckoutDialogs(QWidget* window);
    ~CheckoutDialogs();
    CheckoutDialogs(const CheckoutDialogs&) = delete;
    CheckoutDialogs& operator=(const CheckoutDialogs&) = delete;

    WaiverDialog* waiver() const;
    DiscountDialog* discount() const;
    CreditSaleDialog* credit() const;
    CustomerFormDialog* newCustomer() const;
    ReceiptDialog* receipt() const;

    bool anyOpen() const;
    // Closes the top one (receipt, credit, new customer, waiver, discount); false when none is open.
    bool closeTop();

private:
    QPointer<WaiverDialog> m_waiver;
    QPointer<DiscountDialog> m_discount;
    QPointer<CreditSaleDialog> m_credit;
    QPointer<CustomerFormDialog> m_newCustomer;
    QPointer<ReceiptDialog> m_receipt;
};
