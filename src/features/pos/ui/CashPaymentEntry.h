#pragma once

#include <QList>
#include <QWidget>

class ChipButton;
class Input;
class QHBoxLayout;
class ThemedLabel;

// The cash taken: the payment method, quick amounts for the total, the amount received (empty
// means the exact total) and the change to give back.
class CashPaymentEntry : public QWidget
{
    Q_OBJECT
public:
    explicit CashPaymentEntry(QWidget* parent = nullptr);

    // What was typed, or `total` when nothing was; NaN when the text is no amount.
    double receivedAmount(double total) const;
    QString changeText() const;
    void showTotal(double total);
    void clear();
    void retranslate();

    Input* receivedInput() const { return m_received; }
    QList<ChipButton*> presetChips() const { return m_presetChips; }

signals:
    void receivedChanged();
    // Enter in the amount.
    void submitted();

private:
    void updatePresets(double total);

    ThemedLabel* m_paymentLabel;
    ChipButton* m_cash;
    QHBoxLayout* m_presetRow;
    QList<ChipButton*> m_presetChips;
    Input* m_received;
    ThemedLabel* m_changeLabel;
    ThemedLabel* m_change;
};
