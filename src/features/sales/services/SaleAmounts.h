#pragma once

#include <QList>
#include <QtGlobal>

struct SaleAmountLine
{
    double quantity = 0;
    double unitPrice = 0;
    double lineDiscount = 0;
    double costPrice = 0;
};

// The recorded amounts of a sale, in main units.
struct SaleAmountsResult
{
    double totalAmount = 0;
    double discountAmount = 0;
    double netAmount = 0;
    double totalCost = 0;
    double grossProfit = 0;
    double taxAmount = 0;
    double taxPercent = 0;
    QList<double> lines; // each line's share of the pre-tax amount
};

// Computed in integer hundredths; the cart discount, tax and cash waiver are spread over the
// lines with running rounding so the shares add up exactly. Fails with CodeError
// "pricing.invalid" for amounts that do not fit, negative values, or a discount or waiver
// above what it reduces.
SaleAmountsResult saleAmounts(
    const QList<SaleAmountLine>& lines, double cartDiscount, double taxPercent, double cashWaiver = 0);
