#pragma once

#include <QJsonArray>
#include <QList>
#include <QWidget>

#include <optional>

class Button;
class ChipButton;
class FlowLayout;
class ThemedLabel;

// Who buys: a chip per customer (with what each owes) after the walk-in customer's, wrapping
// onto further rows, and the button that registers a new one. A chip chooses the cart's
// customer; a long name is shortened on it, never the debt.
class CustomerChipStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int chipMaximumWidth = 240;

    explicit CustomerChipStrip(QWidget* parent = nullptr);

    void setCustomers(const QJsonArray& customers);
    // Checks the chosen customer's chip; one who owes stands out while not chosen.
    void showSelected(const std::optional<QString>& customerId);
    void retranslate();

    QList<ChipButton*> chips() const { return m_chips; }

signals:
    void newCustomerRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // `debt`: what the customer owes, as written on the chip; empty when nothing.
    // No wider than the strip, nor than a chip needs to show a short name and the whole debt.
    void fitChip(ChipButton* chip) const;
    void addChip(const QString& name, const QString& customerId, const QString& debt);

    ThemedLabel* m_label;
    QWidget* m_box;
    FlowLayout* m_row;
    Button* m_newCustomer;
    QList<ChipButton*> m_chips;
    QJsonArray m_customers;
};
