#pragma once

#include <QJsonObject>
#include <QWidget>

class Button;
class ThemedLabel;

// One line of the cash log: the kind, the date, the shopkeeper's reason and the signed amount
// (red when it leaves the drawer). A sale movement that names its invoice offers "view".
class CashMovementRow : public QWidget
{
    Q_OBJECT
public:
    explicit CashMovementRow(const QJsonObject& movement, QWidget* parent = nullptr);

    const QJsonObject& movement() const { return m_movement; }
    QString amountText() const;
    bool isNegative() const;
    // Null unless the movement has invoice details.
    Button* viewButton() const { return m_view; }

    // The label of a movement kind; every manual kind and archive lines read as manual.
    static QString kindText(const QString& kind);
    // Reasons the system writes itself are not shown.
    static bool isShownReason(const QString& reason);

signals:
    void viewRequested(const QJsonObject& movement);

private:
    QJsonObject m_movement;
    ThemedLabel* m_amount;
    Button* m_view = nullptr;
};
