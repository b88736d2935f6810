#pragma once

#include <QJsonArray>
#include <QString>

// The cash ledger's entry point. Every single and batched collection write is offered here
// first: for the cash-source keys the ledger writes the collection and its ledger entries
// itself and answers true; for any other key it answers false and writes nothing.
class CashSourceSaver
{
public:
    virtual ~CashSourceSaver() = default;
    virtual bool saveCashSource(const QString& key, const QJsonArray& records) = 0;
};
