#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class ThemedLabel;

// One stock movement: its kind in its colour, the date, the product, the signed change and the stock
// before and after, and the note when there is one.
class StockMovementCard : public Card
{
    Q_OBJECT
public:
    explicit StockMovementCard(const QJsonObject& movement, QWidget* parent = nullptr);

    QJsonObject movement() const { return m_movement; }
    ThemedLabel* typeLabel() const { return m_type; }
    ThemedLabel* changeLabel() const { return m_change; }
    QString dateText() const;
    QString productText() const;
    QString stockText() const;
    // Empty when the movement has no note.
    QString noteText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QJsonObject m_movement;
    ThemedLabel* m_type;
    ThemedLabel* m_date;
    ThemedLabel* m_product;
    ThemedLabel* m_changeCaption;
    ThemedLabel* m_change;
    ThemedLabel* m_stock;
    ThemedLabel* m_note;
};
