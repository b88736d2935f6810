#pragma once

#include "services/ProtectedServices.h"
#include "wiring/BusinessContext.h"
#include "wiring/OwnerStoreGate.h"

#include <QJsonArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <type_traits>

class SqliteDatabase;

// A data directory opened the way the program holds it: the service set behind the data lock
// and an open owner gate. Every call waits for its answer and rethrows its failure.
class BenchShop
{
public:
    // Calls run on `lock`, the program's data lock unless another executor is given.
    explicit BenchShop(const QString& dataDirectory, SerialExecutor& lock = localDataLock());

    template <typename F> auto call(F operation)
    {
        auto future = m_services.call(std::move(operation));
        future.waitForFinished(); // rethrows the task's failure
        if constexpr (!std::is_void_v<std::invoke_result_t<F, ServiceSet&>>)
            return future.result();
    }

    BusinessContext& context() { return m_context; }
    SqliteDatabase& database();
    QJsonArray allProducts();
    // Records of a collection, counted on the data thread.
    qint64 count(const QString& key);

    // Returns once the data thread has finished the idle work (the WAL checkpoint) that follows
    // the last call.
    void settle();
    // Copies the whole WAL into the database file now, on the data thread, so that the bytes
    // written so far include every checkpoint they will ever cost.
    void checkpointNow();

    struct PhotoTable
    {
        qint64 rows = 0;
        qint64 bytes = 0;
        bool operator==(const PhotoTable&) const = default;
    };
    PhotoTable photoTable();

private:
    BusinessContext m_context;
    std::shared_ptr<OwnerStoreGate> m_gate;
    ProtectedServices m_services;
};

inline void require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}
