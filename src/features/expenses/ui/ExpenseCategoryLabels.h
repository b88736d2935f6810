#pragma once

#include <QString>
#include <QStringList>

// The words shown for the expense categories: the entry dialogs and the expense card use two
// different words for "EQUIPMENT"; a category the table does not know is shown as its key.
class ExpenseCategoryLabels
{
public:
    static const QStringList& keys(); // in the dialogs' order
    static QString dialogLabelKey(const QString& category);
    static QString cardLabel(const QString& category);
};
