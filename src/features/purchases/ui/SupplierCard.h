#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Button;
class ThemedLabel;

// One supplier: name, phone, what the shop owes it and a delete button. Suppliers are not edited.
class SupplierCard : public Card
{
    Q_OBJECT
public:
    explicit SupplierCard(const QJsonObject& supplier, QWidget* parent = nullptr);

    const QJsonObject& supplier() const { return m_supplier; }
    QString balanceText() const;
    Button* deleteButton() const { return m_delete; }

signals:
    void deleteRequested(const QJsonObject& supplier);

private:
    QJsonObject m_supplier;
    ThemedLabel* m_balance;
    Button* m_delete;
};
