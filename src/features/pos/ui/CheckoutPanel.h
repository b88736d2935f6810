#pragma once

#include "features/pos/services/CheckoutAttempt.h"
#include "shell/ScreenContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class Button;
class ChipButton;
class CreditSaleDialog;
class DiscountDialog;
class Input;
class CustomerFormDialog;
class QHBoxLayout;
class ReceiptDialog;
class ThemedLabel;
class WaiverDialog;
struct ReceiptData;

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
    bool hasOpenDialog() const;
    // Closes the top one of its dialogs (receipt, credit, new customer, waiver, discount).
    bool closeTopDialog();
    // Wide: the discount button shows above the lines; narrow: compact.
    void setWideLayout(bool wide);
    bool isWideLayout() const { return m_wide; }

    // Clears the received amount and the waiver reason (the till empties the cart).
    void resetInputs();
    QString changeText() const;

    Input* receivedInput() const { return m_received; }
    Button* confirmButton() const { return m_confirm; }
    Button* creditButton() const { return m_credit; }
    Button* holdButton() const { return m_hold; }
    Button* discountButton() const { return m_discount; }
    QList<ChipButton*> customerChips() const { return m_customerChips; }
    QList<ChipButton*> presetChips() const { return m_presetChips; }
    WaiverDialog* waiverDialog() const;
    DiscountDialog* discountDialog() const;
    CreditSaleDialog* creditDialog() const;
    CustomerFormDialog* newCustomerDialog() const;
    ReceiptDialog* receiptDialog() const;

public slots:
    void confirmCashSale();
    void openCreditDialog();
    void openDiscountDialog();
    void openNewCustomerDialog();
    // "label: combo" lines under the buttons.
    void setShortcutTexts(const QStringList& lines);

signals:
    // Right after the sale is recorded, before the cart is cleared.
    void saleRecorded(const QString& saleId, const QJsonObject& sale, bool itemsSold);
    void customersChanged();
    void holdRequested();
    void shortcutsTextNeeded();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void confirmSale(const std::optional<QString>& acceptedFingerprint);
    void recordCreditSale();
    void startCreditSale(const QString& customerId, const QString& newName);
    void createCustomer(const QString& name, const QString& phone, const QString& note);
    void setRecording(bool recording);
    void showLowStockWarnings(const QJsonArray& soldLines, const QJsonArray& productsBefore);
    void openReceipt(const ReceiptData& receipt);
    std::optional<QString> customerName(const std::optional<QString>& customerId) const;
    double receivedAmount() const;
    void refresh();
    void rebuildCustomerChips();
    void rebuildPresets();
    void retranslate();

    ScreenContext m_context;
    QJsonArray m_customers;
    QStringList m_shortcutLines;
    bool m_recording = false;
    CheckoutAttempt m_attempt;
    bool m_wide = true;

    Button* m_discount;
    ThemedLabel* m_customerLabel;
    QWidget* m_customerBox;
    QHBoxLayout* m_customerRow;
    QList<ChipButton*> m_customerChips;
    Button* m_newCustomer;
    ThemedLabel* m_paymentLabel;
    ChipButton* m_cash;
    QHBoxLayout* m_presetRow;
    QList<ChipButton*> m_presetChips;
    Input* m_received;
    ThemedLabel* m_changeLabel;
    ThemedLabel* m_change;
    ThemedLabel* m_subtotalLabel;
    ThemedLabel* m_subtotal;
    QWidget* m_discountRow;
    ThemedLabel* m_discountLabel;
    ThemedLabel* m_discountValue;
    QWidget* m_taxRow;
    ThemedLabel* m_taxLabel;
    ThemedLabel* m_taxValue;
    ThemedLabel* m_totalLabel;
    ThemedLabel* m_total;
    Button* m_confirm;
    Button* m_credit;
    Button* m_hold;
    ThemedLabel* m_shortcuts;

    QPointer<WaiverDialog> m_waiverDialog;
    QPointer<DiscountDialog> m_discountDialog;
    QPointer<CreditSaleDialog> m_creditDialog;
    QPointer<CustomerFormDialog> m_newCustomerDialog;
    QPointer<ReceiptDialog> m_receiptDialog;
};
