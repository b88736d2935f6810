#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Badge;
class ThemedLabel;

// A product on a stock alert list: low stock shows its stock against its alert threshold,
// out of stock shows the sold-out mark.
class StockAlertCard : public Card
{
    Q_OBJECT
public:
    enum class Kind
    {
        Low,
        Out
    };

    StockAlertCard(const QJsonObject& product, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString productId() const;
    QString nameText() const;
    // The stock line of a low product, the sold-out mark of an empty one.
    QString statusText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QJsonObject m_product;
    Kind m_kind;
    ThemedLabel* m_name;
    ThemedLabel* m_stock;
    Badge* m_badge;
};
