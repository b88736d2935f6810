/*
 * Declares the cash drawer screen widget, which keeps a reference to the shared services and owns
 * its inner widgets as plain pointers. The public accessors hand out the opening-balance and
 * movement inputs, the save buttons, the kind choice, the log rows and the details dialog, and the
 * text readers report the shown balance, breakdown and states. Loading, saving and first-load
 * progress are plain flags beside a copy of the movement log and the balance value, and a
 * LatestRequest member holds the request bookkeeping.
 */
#pragma once

#include "app/LatestRequest.h"
#include "features/cash/ui/MovementDetailsDialog.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QWidget>

// Only forward declarations here, since the header holds these types just as pointers.
class Button;
class Card;
class CashMovementRow;
class ChoiceButtons;
class EmptyState;
class Input;
class LoadingState;
class ProtectedServices;
class QStackedWidget;
class QVBoxLayout;
class ThemedLabel;

// The cash drawer: the balance and where it came from, the opening balance while none is set,
// manual movements (cash added, withdrawn, balance corrected) and the log, newest first.
// Reloaded whenever it is shown.
class CashScreen : public QWidget
{
    Q_OBJECT
public:
    // The services are kept by reference, so the ProtectedServices object has to outlive the
    // screen.
    explicit CashScreen(ProtectedServices& services, QWidget* parent = nullptr);
    ~CashScreen() override;

    void reload();

    QString balanceText() const;
    // The breakdown as "label|amount" lines, in their order.
    QStringList breakdownTexts() const;
    bool isOpeningOffered() const;
    Input* openingAmountInput() const { return m_openingAmount; }
    Button* openingSaveButton() const { return m_openingSave; }
    ChoiceButtons* kindChoice() const { return m_kind; }
    Input* amountInput() const { return m_amount; }
    Input* reasonInput() const { return m_reason; }
    Button* saveButton() const { return m_save; }
    // The log rows as widget pointers, in the order the screen holds them.
    QList<CashMovementRow*> rows() const;
    MovementDetailsDialog* detailsDialog() const { return m_details; }
    bool isLoading() const { return m_loading; }
    bool showsError() const;
    bool showsEmptyLog() const;

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    Card* buildBalanceCard();
    Card* buildOpeningCard();
    Card* buildMovementCard();
    void display();
    void saveOpening();
    void saveMovement();
    void setSaving(bool saving);
    void showError(const QString& message);
    void retranslate();

    // A reference, not a copy: every service call goes through the same shared services object.
    ProtectedServices& m_services;
    QStackedWidget* m_states;
    LoadingState* m_loadingState;
    EmptyState* m_errorState;
    QWidget* m_content;
    ThemedLabel* m_balanceTitle;
    ThemedLabel* m_balance;
    QVBoxLayout* m_breakdown;
    ThemedLabel* m_legacyNote;
    Card* m_openingCard;
    ThemedLabel* m_openingTitle;
    ThemedLabel* m_openingHint;
    Input* m_openingAmount;
    Button* m_openingSave;
    ThemedLabel* m_movementTitle;
    ChoiceButtons* m_kind;
    Input* m_amount;
    Input* m_reason;
    Button* m_save;
    ThemedLabel* m_logTitle;
    ThemedLabel* m_emptyLog;
    QVBoxLayout* m_log;
    QPointer<MovementDetailsDialog> m_details; // lives on the window, goes with the screen
    QJsonArray m_movements;
    // Starts at zero before any balance has been read.
    double m_balanceValue = 0;
    bool m_loading = false;
    bool m_loadedOnce = false;
    bool m_saving = false;
    // Request bookkeeping of the same LatestRequest kind that the details dialog uses to tell its
    // current request from older ones.
    LatestRequest m_requests;
};
