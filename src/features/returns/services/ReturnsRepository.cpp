#include "features/returns/services/ReturnsRepository.h"

#include "app/ErrorMessage.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcReturns, "tillvane.returns")

ReturnsRepository::ReturnsRepository(LocalStore& store)
    : m_store(store)
{
}

QJsonArray ReturnsRepository::getAllReturns()
{
    try {
        QList<QJsonObject> records;
        for (const QJsonValue& value : m_store.webLoad(WebKeys::returns))
            records.append(value.toObject());
        // Stable: returns written in the same millisecond keep their stored order.
        std::stable_sort(records.begin(), records.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QStringLiteral("created_at")).toDouble() > b.value(QStringLiteral("created_at")).toDouble();
        });
        QJsonArray result;
        for (const QJsonObject& record : std::as_const(records))
            result.append(record);
        return result;
    } catch (...) {
        qCWarning(lcReturns).noquote() << "Error fetching returns:" << describeFailure(std::current_exception());
        return {};
    }
}

QJsonArray ReturnsRepository::getReturnsBySale(const QString& saleId)
{
    try {
        const QList<StoredRecord> stored = m_store.transaction([&](StoreTransaction& transaction) {
            return transaction.where(WebKeys::returns, QStringLiteral("sale_id"), saleId);
        });
        QJsonArray result;
        for (const StoredRecord& record : stored)
            result.append(record.body);
        return result;
    } catch (...) {
        qCWarning(lcReturns).noquote() << "Error fetching returns by sale:"
                                       << describeFailure(std::current_exception());
        return {};
    }
}
