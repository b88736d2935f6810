/*
 * Creates the payment panel's five dialogs over the given window and keeps them in guarded
 * pointers, so a dialog already deleted elsewhere reads as null here. The destructor deletes
 * whichever remain. anyOpen and closeTop look only at visible dialogs, closeTop in a fixed order
 * from receipt to discount.
 */
#include "features/pos/ui/CheckoutDialogs.h"

#include "features/pos/ui/CreditSaleDialog.h"
#include "features/pos/ui/DiscountDialog.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "features/pos/ui/WaiverDialog.h"
#include "shell/kit/CustomerFormDialog.h"

CheckoutDialogs::CheckoutDialogs(QWidget* window)
    : m_waiver(new WaiverDialog(window))
    , m_discount(new DiscountDialog(window))
    , m_credit(new CreditSaleDialog(window))
    , m_newCustomer(new CustomerFormDialog(CustomerFormDialog::Purpose::RegisterAndSelect, window))
    , m_receipt(new ReceiptDialog(window))
{
}

CheckoutDialogs::~CheckoutDialogs()
{
    // Deleting through a QPointer that has gone null does nothing, so dialogs already destroyed
    // are skipped.
    delete m_waiver;
    delete m_discount;
    delete m_credit;
    delete m_newCustomer;
    delete m_receipt;
}

WaiverDialog* CheckoutDialogs::waiver() const
{
    return m_waiver;
}

DiscountDialog* CheckoutDialogs::discount() const
{
    return m_discount;
}

CreditSaleDialog* CheckoutDialogs::credit() const
{
    return m_credit;
}

CustomerFormDialog* CheckoutDialogs::newCustomer() const
{
    return m_newCustomer;
}

ReceiptDialog* CheckoutDialogs::receipt() const
{
    return m_receipt;
}

bool CheckoutDialogs::anyOpen() const
{
    // Cast to one type so the braces form a single initializer list.
    for (const QWidget* dialog :
        { static_cast<QWidget*>(m_discount), static_cast<QWidget*>(m_waiver), static_cast<QWidget*>(m_credit),
            static_cast<QWidget*>(m_newCustomer), static_cast<QWidget*>(m_receipt) }) {
        if (dialog && dialog->isVisible())
            return true;
    }
    return false;
}

bool CheckoutDialogs::closeTop()
{
    // Each dialog's own close(): it may clear its state as it goes.
    if (m_receipt && m_receipt->isVisible()) {
        // Only one dialog closes per call; a second call reaches the next one down.
        m_receipt->close();
        return true;
    }
    if (m_credit && m_credit->isVisible()) {
        m_credit->close();
        return true;
    }
    if (m_newCustomer && m_newCustomer->isVisible()) {
        m_newCustomer->close();
        return true;
    }
    if (m_waiver && m_waiver->isVisible()) {
        m_waiver->close();
        return true;
    }
    if (m_discount && m_discount->isVisible()) {
        m_discount->close();
        return true;
    }
    return false;
}
