#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// A held bill with its place in the list, counted from 1: the number the cashier reads and types.
struct NumberedHeldBill
{
    int number = 0;
    QJsonObject bill;
};

QList<NumberedHeldBill> numberHeldBills(const QJsonArray& bills);

// "#n" or "n" picks bill number n; otherwise every word must occur in the bill's name, display
// name and notes (case-insensitive). An empty query keeps every bill.
QList<NumberedHeldBill> filterHeldBills(
    const QJsonArray& bills, const QString& query, const std::function<QString(const QJsonObject&)>& displayName);

// max(0, sum of (unit price x quantity - line discount) - cart discount), before tax.
double heldBillTotal(const QJsonObject& bill);
