#pragma once

#include "exchange/SpreadsheetTable.h"
#include "services/ServiceSet.h"

#include <QString>
#include <QStringList>

// The lists the program hands out as spreadsheets, each built from its own service.
class ExportService
{
public:
    // Keeps its own copy of the repositories it reads, so it may live inside a service set.
    explicit ExportService(const ServiceSet& services);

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

    ServiceSet m_services;
};
