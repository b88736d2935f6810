#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Badge;
class Button;

// One return: its kind in its colour, the invoice, the date, the quantity and the reason when
// there is one. Returns are not edited, only deleted (the screen asks first).
class ReturnCard : public Card
{
    Q_OBJECT
public:
    explicit ReturnCard(const QJsonObject& record, QWidget* parent = nullptr);

    const QJsonObject& record() const { return m_record; }
    Badge* kindBadge() const { return m_kind; }
    // Every text the card shows under its badge, one per line, for tests.
    QStringList texts() const;
    Button* deleteButton() const { return m_delete; }

    // "#" and the first 8 characters of the invoice's id, as the return screens name an invoice.
    static QString invoiceReference(const QString& saleId);

signals:
    void deleteRequested(const QJsonObject& record);

private:
    QJsonObject m_record;
    Badge* m_kind;
    Button* m_delete;
};
