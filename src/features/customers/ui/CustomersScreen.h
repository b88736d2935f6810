#pragma once

#include "app/LatestRequest.h"
#include "features/customers/ui/DebtSettlementDialog.h"
#include "shell/kit/CustomerFormDialog.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class CustomerCard;
class EmptyState;
class LoadingState;
class ProtectedServices;
class QStackedWidget;
class QVBoxLayout;
class SearchField;

// The shop's customers with what they owe: search by name or phone, add, delete, and settle a
// debt. Reloaded whenever it is shown and after every change.
class CustomersScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CustomersScreen(ProtectedServices& services, QWidget* parent = nullptr);
    ~CustomersScreen() override;

    void reload();

    SearchField* searchField() const { return m_search; }
    Button* addButton() const { return m_add; }
    CustomerFormDialog* formDialog() const { return m_form; }
    DebtSettlementDialog* settlementDialog() const { return m_settlement; }
    QList<CustomerCard*> cards() const;
    CustomerCard* card(const QString& name) const;
    EmptyState* emptyState() const { return m_empty; }
    bool showsList() const;
    bool showsEmpty() const;
    bool showsError() const;
    bool isLoading() const { return m_loading; }

    // Name contains the search (ignoring case), or phone contains it as typed.
    static bool matches(const QJsonObject& customer, const QString& search);

    // The screenshot tour: "settle" opens the settlement of the first customer in debt, "done"
    // closes it.
    Q_INVOKABLE bool isReadyForScreenshot() const { return m_loadedOnce && !m_loading && !cards().isEmpty(); }
    Q_INVOKABLE void stageForScreenshot(const QString& what);

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void display();
    void createCustomer(const QString& name, const QString& phone, const QString& note);
    void confirmDelete(const QJsonObject& customer);
    void retranslate();

    ProtectedServices& m_services;
    SearchField* m_search;
    Button* m_add;
    QStackedWidget* m_states;
    LoadingState* m_loadingState;
    EmptyState* m_error;
    EmptyState* m_empty;
    QWidget* m_listPage;
    QWidget* m_listScroll = nullptr;
    QVBoxLayout* m_list;
    QPointer<CustomerFormDialog> m_form;
    QPointer<DebtSettlementDialog> m_settlement;
    QJsonArray m_customers;
    bool m_loading = false;
    bool m_loadedOnce = false;
    bool m_failed = false;
    LatestRequest m_requests;
};
