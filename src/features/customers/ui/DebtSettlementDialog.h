#pragma once

#include "app/LatestRequest.h"
#include "features/customers/services/DebtSettlement.h"
#include "shell/kit/Modal.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

class Button;
class Input;
class ProtectedServices;
class QVBoxLayout;
class ThemedLabel;

// Settles one customer's debt: how old the debt is, the unpaid invoices line by line (each line
// payable alone), and an amount to spread over them, the whole balance when left empty.
class DebtSettlementDialog : public Modal
{
    Q_OBJECT
public:
    DebtSettlementDialog(ProtectedServices& services, QWidget* host);

    void openFor(const QJsonObject& customer);
    void close();

    Input* amountInput() const { return m_amount; }
    Button* settleButton() const { return m_settle; }
    Button* closeButton() const { return m_close; }
    Button* detailsToggle() const { return m_toggle; }
    bool areDetailsShown() const;
    // The "pay this line" buttons, named "payItem:<sale id>:<item id>".
    QList<Button*> payItemButtons() const;
    const QJsonArray& invoices() const { return m_invoices; }
    double debt() const { return m_debt; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    QString summaryText() const;

    // How long ago, as "debt.age" wants it: whole days, then whole hours of the rest.
    static QString ageText(qint64 elapsedMs);

signals:
    void loaded();
    void settled(double collected);

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    void rebuild();
    void settle(const std::optional<DebtPaymentTarget>& target);
    void setBusy(bool busy);
    void retranslate();

    ProtectedServices& m_services;
    ThemedLabel* m_name;
    ThemedLabel* m_balance;
    ThemedLabel* m_summary;
    Button* m_toggle;
    QWidget* m_details;
    QVBoxLayout* m_detailsLayout;
    Input* m_amount;
    Button* m_close;
    Button* m_settle;
    QString m_customerId;
    QString m_customerName;
    double m_debt = 0;
    QJsonArray m_invoices;
    qint64 m_loadedAt = 0;
    bool m_loading = false;
    bool m_busy = false;
    LatestRequest m_requests;
};
