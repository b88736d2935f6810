#pragma once

#include "features/cart/services/CartLine.h"

#include <QJsonObject>
#include <QWidget>

class Button;
class IconButton;
class ThemedLabel;
class QLabel;

// One line of the invoice: photo or letter, name, unit price (per kg, per litre or per piece,
// with the normal price struck through when it is higher), the line total and the quantity
// controls. The row only reports what the cashier asks; the till decides.
class PosCartLineRow : public QWidget
{
    Q_OBJECT
public:
    explicit PosCartLineRow(QWidget* parent = nullptr);

    void setLine(const CartLine& line, const QJsonObject& product);
    const CartLine& line() const { return m_line; }
    QString quantityText() const;
    QString totalText() const;
    Button* quantityButton() const { return m_quantity; }

signals:
    void decreaseRequested(const QString& productId);
    void increaseRequested(const QString& productId);
    void quantityTapped(const QString& productId);
    void removeRequested(const QString& productId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    CartLine m_line;
    QJsonObject m_product;
    QLabel* m_picture;
    ThemedLabel* m_name;
    ThemedLabel* m_unitPrice;
    ThemedLabel* m_normalPrice;
    ThemedLabel* m_total;
    IconButton* m_remove;
    Button* m_decrease;
    Button* m_quantity;
    Button* m_increase;
};
