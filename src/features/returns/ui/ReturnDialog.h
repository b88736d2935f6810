#pragma once

#include "app/LatestRequest.h"
#include "features/returns/ui/ReturnDraft.h"
#include "shell/kit/Modal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <exception>

class Button;
class ChoiceButtons;
class Input;
class LoadingState;
class ProtectedServices;
class QVBoxLayout;
class ReturnChoiceRow;
class ReturnLineRow;
class SearchField;
class ThemedLabel;

// A return in three steps: the customer (or the walk-in one), one of that customer's recent
// invoices, then the quantity of each product, the kind and the reason. Saving records one
// return per product, in row order, and stops at the first refusal; what was saved before it
// stays saved. Opening it always starts again from the first step.
class ReturnDialog : public Modal
{
    Q_OBJECT
public:
    enum class Step
    {
        Customers,
        Invoices,
        Detail
    };

    static constexpr int latestSales = 200;

    ReturnDialog(ProtectedServices& services, QWidget* host);

    // Back to the first step with nothing chosen, the lists loading, and shown.
    void openFresh();
    void close();

    Step step() const { return m_step; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    void chooseCustomer(const QString& id); // empty: the walk-in customer
    void chooseInvoice(const QString& saleId);
    void goBack();
    // Asks for confirmation, then saves.
    void requestSave();
    // Sets the product's quantity as a change in any of its rows does.
    void setQuantity(const QString& productId, double quantity);
    void returnWholeInvoice();
    void chooseKind(const QString& kind);

    QString titleText() const;
    SearchField* customerSearch() const { return m_search; }
    QList<ReturnChoiceRow*> customerRows() const;
    QList<ReturnChoiceRow*> invoiceRows() const;
    QList<ReturnLineRow*> lineRows() const;
    QString chosenCustomerText() const;
    bool showsNoInvoices() const;
    QString invoiceSummary() const;
    Button* backButton() const { return m_back; }
    Button* saveButton() const { return m_save; }
    Button* wholeInvoiceButton() const { return m_wholeInvoice; }
    ChoiceButtons* kinds() const { return m_kinds; }
    Input* reasonInput() const { return m_reason; }
    bool showsPreview() const;
    QString previewText() const;
    bool showsDone() const;
    QString doneText() const;
    const ReturnDraft& draft() const { return m_draft; }

    // The screenshot tour: shows the step with the first customer who has invoices, that
    // customer's first invoice and something to return.
    void stageStep(Step step);

signals:
    // The lists or an invoice's lines finished loading (or failed to).
    void loaded();
    // Returns were written: the screen's list is stale.
    void returnsChanged();
    // A save ran to its end, whether every return was written or not.
    void saveFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct SaleLines
    {
        QJsonValue sale;
        QJsonArray lines;
        QJsonArray returns;
        QHash<QString, QJsonObject> products;
    };

    QWidget* buildCustomersPage();
    QWidget* buildInvoicesPage();
    QWidget* buildDetailPage();
    void showStep(Step step);
    void rebuildCustomers();
    void rebuildInvoices();
    void rebuildLines();
    void loadInvoice(bool keepResult);
    void applyQuantity(const QString& productId, double quantity);
    void refreshDetail();
    void saveFrom(int index, const QList<ReturnDraft::Item>& items, const QString& kind, const QString& reason);
    void finishSave(bool complete, const std::exception_ptr& failure);
    void retranslate();
    QString customerName(const QString& id) const;
    QJsonValue invoiceNet() const;

    ProtectedServices& m_services;
    ThemedLabel* m_title;
    QWidget* m_customersPage;
    QWidget* m_invoicesPage;
    QWidget* m_detailPage;
    LoadingState* m_listsLoading;
    SearchField* m_search;
    QVBoxLayout* m_customerList;
    ThemedLabel* m_customerName;
    QVBoxLayout* m_invoiceList;
    ThemedLabel* m_noInvoices;
    LoadingState* m_linesLoading;
    QWidget* m_detailBody;
    ThemedLabel* m_summary;
    QVBoxLayout* m_lineList;
    Button* m_wholeInvoice;
    ThemedLabel* m_kindTitle;
    ChoiceButtons* m_kinds;
    Input* m_reason;
    ThemedLabel* m_previewTitle;
    ThemedLabel* m_preview;
    ThemedLabel* m_done;
    Button* m_back;
    Button* m_save;

    Step m_step = Step::Customers;
    QJsonArray m_customers;
    QJsonArray m_sales;
    QString m_customerId;
    QJsonObject m_sale;
    ReturnDraft m_draft;
    QString m_kind;
    bool m_loading = false;
    bool m_saving = false;
    LatestRequest m_listRequests;
    LatestRequest m_lineRequests;
};
