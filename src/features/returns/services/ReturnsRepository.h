#pragma once

#include <QJsonArray>
#include <QString>

class LocalStore;

// Returned sale lines, as stored. Holds no lock of its own: every caller runs under the data lock.
class ReturnsRepository
{
public:
    explicit ReturnsRepository(LocalStore& store);

    // Newest created_at first; empty when the collection cannot be read.
    QJsonArray getAllReturns();
    // That invoice's returns in stored order; empty when the collection cannot be read.
    QJsonArray getReturnsBySale(const QString& saleId);

private:
    LocalStore& m_store;
};
