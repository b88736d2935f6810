#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QString>
#include <QStringList>

struct ServiceSet;

// The lists the program hands out as spreadsheets, each built from its own service.
class ExportService
{
public:
    explicit ExportService(ServiceSet& services);

    static const QStringList& datasets(); // in display order

    // Fails with "unknown:" + the dataset for any other name.
    SpreadsheetTable build(const QString& dataset);

private:
    SpreadsheetTable products();
    SpreadsheetTable inventory();
    SpreadsheetTable prices();
    SpreadsheetTable customers();
    SpreadsheetTable sales();
    SpreadsheetTable expenses();
    SpreadsheetTable reports();

    ServiceSet& m_services;
};
