#pragma once

#include <QJsonObject>
#include <QWidget>

class Button;
class Input;
class QLabel;
class ThemedLabel;

// One line of the invoice in the return dialog: picture and name, what was sold and what is
// left, and the quantity to return with its − and + steps. It reports what the user asks for;
// the dialog decides the quantity (clamped, shared by the rows of one product) and shows it back.
class ReturnLineRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int pictureSide = 40;
    static constexpr int quantityWidth = 110;

    // `product` empty when it was deleted.
    ReturnLineRow(const QJsonObject& line, const QJsonObject& product, double remaining, QWidget* parent = nullptr);

    QString productId() const { return m_productId; }
    QString name() const;
    QString detailText() const;
    Input* quantityInput() const { return m_quantity; }
    Button* decreaseButton() const { return m_decrease; }
    Button* increaseButton() const { return m_increase; }
    // The quantity kept by the dialog. The field is rewritten only when it reads otherwise, so
    // "0," stays while it is typed.
    void showQuantity(double quantity);
    void setEditable(bool editable);

signals:
    void quantityTyped(const QString& productId, double quantity);
    void stepRequested(const QString& productId, double step);
    void submitted();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void drawPicture();

    QJsonObject m_line;
    QJsonObject m_product;
    QString m_productId;
    double m_remaining;
    QLabel* m_picture;
    ThemedLabel* m_name;
    ThemedLabel* m_detail;
    ThemedLabel* m_caption;
    Button* m_decrease;
    Input* m_quantity;
    Button* m_increase;
};
