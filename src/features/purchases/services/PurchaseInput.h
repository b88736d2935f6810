#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

// A purchase invoice as checked before anything is written: the lines in base units with the
// cost of one base unit, and the total in hundredths.
struct PurchaseLine
{
    QString productId;
    double quantity = 0;
    double unitCostPrice = 0;
};

class PurchaseInput
{
public:
    // Throws the AppError of the first fault: no lines, a quantity not above 0, a cost below 0 or
    // not a number, then the boundary checks (texts, amounts, quantities).
    static PurchaseInput read(const QJsonObject& input);

    QString supplierId; // empty for a walk-in supplier
    QString notes; // trimmed; empty when none
    QList<PurchaseLine> lines;
    qint64 totalMinor = 0;
};
