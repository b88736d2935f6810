#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Badge;
class Button;

// One customer in the list: name, phone, a debt or "settled" badge, the note and the totals.
// A customer in debt gets a danger border and the way to settle.
class CustomerCard : public Card
{
    Q_OBJECT
public:
    explicit CustomerCard(const QJsonObject& customer, QWidget* parent = nullptr);

    const QJsonObject& customer() const { return m_customer; }
    double debt() const;
    bool isInDebt() const { return debt() > 0; }
    Badge* badge() const { return m_badge; }
    // Null when the customer owes nothing.
    Button* settleButton() const { return m_settle; }
    Button* deleteButton() const { return m_delete; }

signals:
    void settleRequested(const QJsonObject& customer);
    void deleteRequested(const QJsonObject& customer);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QJsonObject m_customer;
    Badge* m_badge;
    Button* m_settle = nullptr;
    Button* m_delete;
};
