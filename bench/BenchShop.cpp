/*
 * Opens a data directory the way the program does and sends every operation through the protected
 * services on one serial executor. The owner gate's check is handed to the services as a
 * predicate, and the gate is opened in the constructor. count, settle, checkpointNow and
 * photoTable all go through call, so each waits behind earlier tasks.
 */
#include "BenchShop.h"

#include "features/products/services/ProductsRepository.h"
#include "store/LocalStore.h"
#include "store/SqliteDatabase.h"
#include "wiring/LocalServices.h"

// Members are initialised in declaration order, so the context and the gate exist before
// m_services uses them. The predicate holds its own shared_ptr to the gate.
BenchShop::BenchShop(const QString& dataDirectory, SerialExecutor& lock)
    : m_context(dataDirectory)
    , m_gate(createOwnerStoreGate())
    , m_services(
          createLocalServices(m_context), [gate = m_gate] { return gate->isAllowed(); }, lock)
{
    m_gate->setAllowed(true);
}

SqliteDatabase& BenchShop::database()
{
    return m_context.store().database();
}

QJsonArray BenchShop::allProducts()
{
    return call([](ServiceSet& set) { return set.products->getAllProducts(); });
}

qint64 BenchShop::count(const QString& key)
{
    return call([this, key](ServiceSet&) {
        return m_context.store().transaction([&key](StoreTransaction& transaction) { return transaction.count(key); });
    });
}

void BenchShop::settle()
{
    // Idle work runs before the next task starts, so an empty task waits for it.
    call([](ServiceSet&) {});
}

void BenchShop::checkpointNow()
{
    call([this](ServiceSet&) {
        SqliteDatabase::Query query(database(), "PRAGMA wal_checkpoint(PASSIVE)");
        query.next();
        // For a PASSIVE checkpoint, SQLite reports the WAL frames (column 1) and the frames copied
        // back (column 2). Equal values mean the whole WAL was copied.
        require(query.integer(1) == query.integer(2), "the checkpoint left pages in the WAL");
    });
}

BenchShop::PhotoTable BenchShop::photoTable()
{
    return call([this](ServiceSet&) {
        SqliteDatabase::Query query(database(), "SELECT count(*), coalesce(sum(length(uri)), 0) FROM photos");
        query.next();
        return PhotoTable { query.integer(0), query.integer(1) };
    });
}
