#pragma once

#include "features/pos/services/CheckoutAttempt.h"
#include "features/pos/ui/CheckoutDialogs.h"
#include "shell/ScreenContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class Button;
class CashPaymentEntry;
class CheckoutTotals;
class ChipButton;
class CreditSaleDialog;
class CreditSaleFlow;
class CustomerChipStrip;
class CustomerFormDialog;
class DiscountDialog;
class Input;
class NewCustomerRegistration;
class ReceiptDialog;
class ReceiptHandOff;
class ThemedLabel;
class WaiverDialog;
struct ReceiptData;
struct RecordedCheckout;

// The payment side of the till: who buys, the cash taken and the change, the totals, and the
// buttons that record the sale, put it on credit or hold it. It follows the process-wide cart,
// records one sale at a time and shows the receipt afterwards. Its dialogs (discount, waiver,
// credit, new customer, receipt) float over the window and go with the panel.
class CheckoutPanel : public QWidget
{
    Q_OBJECT
public:
    CheckoutPanel(const ScreenContext& context, QWidget* parent = nullptr);
    ~CheckoutPanel() override;

    // The till loads them; the panel reloads them itself after creating one.
    void setCustomers(const QJsonArray& customers);
    const QJsonArray& customers() const { return m_customers; }

    bool isRecording() const { return m_recording; }
    bool hasOpenDialog() const { return m_dialogs.anyOpen(); }
    // Closes the top one of its dialogs (receipt, credit, new customer, waiver, discount).
    bool closeTopDialog() { return m_dialogs.closeTop(); }
    // Wide: the discount button shows above the lines; narrow: compact.
    void setWideLayout(bool wide);
    bool isWideLayout() const { return m_wide; }

    // Clears the received amount and the waiver reason (the till empties the cart).
    void resetInputs();
    QString changeText() const;

    Input* receivedInput() const;
    Button* confirmButton() const { return m_confirm; }
    Button* creditButton() const { return m_credit; }
    Button* holdButton() const { return m_hold; }
    Button* discountButton() const { return m_discount; }
    QList<ChipButton*> customerChips() const;
    QList<ChipButton*> presetChips() const;
    WaiverDialog* waiverDialog() const { return m_dialogs.waiver(); }
    DiscountDialog* discountDialog() const { return m_dialogs.discount(); }
    CreditSaleDialog* creditDialog() const { return m_dialogs.credit(); }
    CustomerFormDialog* newCustomerDialog() const { return m_dialogs.newCustomer(); }
    ReceiptDialog* receiptDialog() const { return m_dialogs.receipt(); }

public slots:
    void confirmCashSale();
    void openCreditDialog();
    void openDiscountDialog();
    void openNewCustomerDialog();
    // A short window leaves them out: the sell button needs the height more.
    void setShortcutHintsShown(bool shown);

    // The shortcut lines give way to everything else: they never hold the window taller.
    QSize minimumSizeHint() const override;

signals:
    // Right after the sale is recorded, before the cart is cleared.
    void saleRecorded(const QString& saleId, const QJsonObject& sale, bool itemsSold);
    void customersChanged();
    void holdRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void confirmSale(const std::optional<QString>& acceptedFingerprint);
    void creditSaleRecorded(
        const RecordedCheckout& recorded, const ReceiptData& receipt, bool itemsSold, const QJsonArray& soldLines);
    void customerRegistered(const QString& customerId, const QJsonArray& customers);
    void setRecording(bool recording);
    std::optional<QString> customerName(const std::optional<QString>& customerId) const;
    double receivedAmount() const;
    void refresh();
    void retranslate();
    // "label: keys" for the three sale actions, following the till's live combinations.
    void updateShortcutTexts();
    // Shows the shortcut lines only while who buys keeps its whole height beside them.
    void fitShortcutHints();

    ScreenContext m_context;
    QJsonArray m_customers;
    bool m_recording = false;
    CheckoutAttempt m_attempt;
    bool m_wide = true;
    bool m_hintsShown = false;

    Button* m_discount;
    QWidget* m_head;
    CustomerChipStrip* m_customerStrip;
    CashPaymentEntry* m_payment;
    CheckoutTotals* m_totals;
    Button* m_confirm;
    Button* m_credit;
    Button* m_hold;
    ThemedLabel* m_shortcuts;

    CheckoutDialogs m_dialogs;
    ReceiptHandOff* m_receipts;
    CreditSaleFlow* m_creditSale;
    NewCustomerRegistration* m_registration;
};
