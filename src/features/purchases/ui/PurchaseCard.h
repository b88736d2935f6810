#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Badge;
class ThemedLabel;

// One purchase invoice: who sold it (or the walk-in supplier), when, what it cost, the stock-in
// badge and its notes.
class PurchaseCard : public Card
{
    Q_OBJECT
public:
    // `supplierName` empty: the purchase has no supplier, or its supplier was deleted.
    PurchaseCard(const QJsonObject& purchase, const QString& supplierName, QWidget* parent = nullptr);

    const QJsonObject& purchase() const { return m_purchase; }
    QString supplierText() const;
    QString totalText() const;
    QString notesText() const; // empty when the purchase has no notes
    Badge* badge() const { return m_badge; }

private:
    QJsonObject m_purchase;
    ThemedLabel* m_supplier;
    ThemedLabel* m_total;
    ThemedLabel* m_notes = nullptr;
    Badge* m_badge;
};
