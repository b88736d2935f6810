#pragma once

#include "shell/kit/Modal.h"

#include <QJsonArray>

#include <optional>

class Button;
class ChipButton;
class Input;
class QVBoxLayout;
class ThemedLabel;

// Records a sale on credit: the cart's lines ("items") or an amount alone ("amount"), for a
// customer picked from the list or typed in as a new one. Its owner records the sale when the
// confirmation is asked for.
class CreditSaleDialog : public Modal
{
    Q_OBJECT
public:
    explicit CreditSaleDialog(QWidget* host);

    // Mode "items" when the cart has lines, else "amount"; the customer is the selected one, else
    // the first of the list, else a new one.
    void openFor(const QJsonArray& customers, const std::optional<QString>& selectedCustomerId);
    void close();
    void setCustomers(const QJsonArray& customers);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QString mode() const { return m_mode; }
    void setMode(const QString& mode);
    // "existing" or "new".
    QString customerChoice() const { return m_choice; }
    void chooseNewCustomer();
    void chooseCustomer(const QString& customerId);
    QString customerId() const { return m_customerId; }

    Input* amountInput() const { return m_amount; }
    Input* nameInput() const { return m_name; }
    Input* phoneInput() const { return m_phone; }
    Input* noteInput() const { return m_note; }
    Button* confirmButton() const { return m_confirm; }

signals:
    void confirmRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void rebuildLines();
    void rebuildCustomers();
    void retranslate();

    ThemedLabel* m_title;
    ChipButton* m_itemsMode;
    ChipButton* m_amountMode;
    Input* m_amount;
    ThemedLabel* m_amountNote;
    ThemedLabel* m_toRecord;
    QWidget* m_linesBox;
    QVBoxLayout* m_lines;
    QVBoxLayout* m_customerList;
    ThemedLabel* m_noCustomers;
    Button* m_switchToNew;
    QWidget* m_newBox;
    Input* m_name;
    Input* m_phone;
    Input* m_note;
    Button* m_confirm;
    QJsonArray m_customers;
    QString m_mode = QStringLiteral("items");
    QString m_choice = QStringLiteral("new");
    QString m_customerId;
    bool m_busy = false;
};
