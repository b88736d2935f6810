#pragma once

#include "features/pos/services/QuantityUnits.h"
#include "shell/kit/Modal.h"

#include <QJsonObject>

class Button;
class Input;
class QHBoxLayout;
class ThemedLabel;

// How much of a weighed, volume, secondary-unit or packaged product goes in the cart: the unit
// chips, the typed quantity and its live price. Confirming hands the product as the cart should
// price it and the quantity in base units to the till.
class QuantityDialog : public Modal
{
    Q_OBJECT
public:
    explicit QuantityDialog(QWidget* host);

    // Opens for the product; `quantity` prefills the field (in the default unit) when reopening a line.
    void openFor(const QJsonObject& product, const QString& quantity = {}, bool replace = false);
    void close();

    const QJsonObject& product() const { return m_product; }
    bool replaces() const { return m_replace; }
    QString unitKey() const { return m_unitKey; }
    void chooseUnit(const QString& key);
    Input* quantityInput() const { return m_quantity; }
    QString priceText() const;
    void confirm();

signals:
    void confirmed(const QJsonObject& pricedProduct, double baseQuantity, bool replace);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildUnits();
    void refreshTexts();

    QJsonObject m_product;
    std::optional<QuantityUnits> m_units;
    QString m_unitKey;
    bool m_replace = false;
    ThemedLabel* m_name;
    ThemedLabel* m_unitPrice;
    ThemedLabel* m_stock;
    QWidget* m_unitRow;
    QHBoxLayout* m_unitLayout;
    Input* m_quantity;
    ThemedLabel* m_price;
    Button* m_confirm;
};
