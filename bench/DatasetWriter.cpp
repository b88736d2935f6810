#include "DatasetWriter.h"

#include "app/DataDirectory.h"
#include "app/JsonText.h"
#include "settings/DeviceIdentity.h"

DatasetWriter::DatasetWriter(const QString& dataDirectory, DatasetLayout layout)
    : m_layout(layout)
    , m_store(businessDatabasePath(dataDirectory))
{
}

void DatasetWriter::setDeviceId(const QString& id)
{
    m_store.storage().setItem(DeviceIdentity::storageKey, id);
}

void DatasetWriter::write(const QString& key, const QJsonArray& records)
{
    if (m_layout == DatasetLayout::Legacy) {
        // Straight into the table: the store itself would convert the text to rows at once.
        m_store.database().entryPut(key, jsonText(records));
        return;
    }
    // Appending in the final order gives the same order as the repositories' front inserts.
    m_store.transaction([&](StoreTransaction& transaction) {
        for (const QJsonValue& record : records)
            transaction.insertBack(key, record.toObject());
    });
    // Keeps the WAL at the size of one collection rather than of the whole shop.
    m_store.checkpointAtIdle();
}
