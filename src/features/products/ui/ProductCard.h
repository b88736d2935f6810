/*
 * Declares the catalogue row widget. It keeps its own copy of the product, a fixed privacy flag,
 * and two display flags, selection mode and expanded, which together decide which controls are
 * visible. Its accessors expose each label and button so other code can read or drive them
 * directly. It reports presses, edit and delete requests, and user selection changes through
 * signals.
 */
#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Badge;
class Button;
class QCheckBox;
class ThemedLabel;

// One catalogue entry: photo, name, SKU, stock, prices, cost and profit (money masked in privacy
// mode). "View more" reveals edit and delete; in selection mode a check box takes their place.
class ProductCard : public Card
{
    Q_OBJECT
public:
    ProductCard(const QJsonObject& product, bool privacyHidden, QWidget* parent = nullptr);

    const QJsonObject& product() const { return m_product; }
    QString productId() const;

    void setSelectionMode(bool selecting);
    void setSelected(bool selected);
    bool isSelected() const;

    ThemedLabel* nameLabel() const { return m_name; }
    ThemedLabel* skuLabel() const { return m_sku; }
    Badge* stockBadge() const { return m_stock; }
    ThemedLabel* thresholdLabel() const { return m_threshold; }
    ThemedLabel* priceLabel() const { return m_price; }
    ThemedLabel* regularPriceLabel() const { return m_regularPrice; }
    ThemedLabel* costLabel() const { return m_cost; }
    ThemedLabel* profitLabel() const { return m_profit; }
    Button* moreButton() const { return m_more; }
    Button* editButton() const { return m_edit; }
    Button* deleteButton() const { return m_delete; }
    QCheckBox* checkBox() const { return m_check; }

signals:
    // Emitted for a left click released inside the card, only outside selection mode.
    void pressed();
    void editRequested();
    void deleteRequested();
    // Relays the check box's toggles, including those caused by clicking the card in selection
    // mode; setSelected does not emit it.
    void selectionToggled(bool selected);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void updateActions();

    QJsonObject m_product;
    bool m_hidden;
    // Set through setSelectionMode.
    bool m_selecting = false;
    // Flipped by the "view more" button.
    bool m_expanded = false;
    ThemedLabel* m_name;
    ThemedLabel* m_sku;
    Badge* m_stock;
    ThemedLabel* m_threshold;
    ThemedLabel* m_price;
    ThemedLabel* m_regularPrice;
    ThemedLabel* m_cost;
    ThemedLabel* m_profit;
    Button* m_more;
    Button* m_edit;
    Button* m_delete;
    QCheckBox* m_check;
};
