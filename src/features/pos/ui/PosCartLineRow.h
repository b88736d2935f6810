#pragma once

#include "features/cart/services/CartLine.h"

#include <QJsonObject>
#include <QWidget>

class Button;
class ElidedLabel;
class IconButton;
class ThemedLabel;
class QGridLayout;
class QLabel;

// One line of the invoice, on one row: photo or letter (when the row is wide enough), the name
// over the unit price (per kg, per litre or per piece, the normal price struck through when it
// is higher), the quantity stepper, the line total and the remove button. A narrow row moves the
// stepper under the total so the name keeps the width. The name is shortened to fit, never the
// amounts. The row only reports what the cashier asks; the till decides.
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
    ElidedLabel* nameLabel() const { return m_name; }
    ThemedLabel* totalLabel() const { return m_total; }

    // Below this width the photo gives its room to the name.
    static constexpr int pictureMinimumRowWidth = 380;
    // Below this width the stepper goes under the total.
    static constexpr int besideMinimumRowWidth = 300;
    bool isStacked() const { return m_stacked; }

signals:
    void decreaseRequested(const QString& productId);
    void increaseRequested(const QString& productId);
    void quantityTapped(const QString& productId);
    void removeRequested(const QString& productId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void arrange(bool stacked);
    double lineTotal() const;

    CartLine m_line;
    QJsonObject m_product;
    QLabel* m_picture;
    ElidedLabel* m_name;
    ElidedLabel* m_unitPrice;
    ThemedLabel* m_normalPrice;
    ThemedLabel* m_total;
    IconButton* m_remove;
    Button* m_decrease;
    Button* m_quantity;
    Button* m_increase;
    QWidget* m_prices;
    QWidget* m_stepper;
    QGridLayout* m_grid;
    bool m_stacked = true;
};
