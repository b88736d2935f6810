/*
 * Checks how ReturnsRepository orders and filters returns read from a LocalStore in a throwaway
 * data directory, and that it lists nothing when the stored collection is unreadable. Each test
 * seeds the returns collection, builds the repository on that store, and compares the ids it
 * returns.
 */
#include "features/returns/services/ReturnsRepository.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Builds a minimal return record in which only the id, sale and creation time vary between calls.
QJsonObject returned(const QString& id, const QString& saleId, qint64 createdAt)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("sale_id"), saleId },
        { QStringLiteral("product_id"), QStringLiteral("p") }, { QStringLiteral("quantity"), 1 },
        { QStringLiteral("return_type"), QStringLiteral("STOCK") }, { QStringLiteral("created_at"), createdAt } };
}

// Keeps ids in array order, so each comparison checks ordering as well as membership.
QStringList idsOf(const QJsonArray& records)
{
    QStringList ids;
    for (const QJsonValue& value : records)
        ids.append(value.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

} // namespace

class TestReturnsRepository : public QObject
{
    Q_OBJECT

private slots:
    void listsNewestFirstAndByInvoiceInStoredOrder()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Stored out of time order, as records merged from another till may be.
        store.webSave(WebKeys::returns,
            { returned(QStringLiteral("r1"), QStringLiteral("s1"), 100),
                returned(QStringLiteral("r2"), QStringLiteral("s2"), 300),
                returned(QStringLiteral("r3"), QStringLiteral("s1"), 200),
                returned(QStringLiteral("r4"), QStringLiteral("s1"), 300) });
        ReturnsRepository returns(store);

        // Same time: stored order kept.
        QCOMPARE(idsOf(returns.getAllReturns()), (QStringList { u"r2"_qs, u"r4"_qs, u"r3"_qs, u"r1"_qs }));
        // Only the s1 records come back, and r2 is left out.
        QCOMPARE(idsOf(returns.getReturnsBySale(QStringLiteral("s1"))), (QStringList { u"r1"_qs, u"r3"_qs, u"r4"_qs }));
        // An unknown sale id yields an empty list.
        QVERIFY(returns.getReturnsBySale(QStringLiteral("none")).isEmpty());
    }

    void unreadableCollectionListsNothing()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Writes malformed text straight into storage, bypassing webSave.
        store.storage().setItem(WebKeys::returns, QStringLiteral("{not an array"));
        // Drops the cache so the next load reads the raw text instead of a cached copy.
        store.invalidateWebCache();
        ReturnsRepository returns(store);

        // Each read should log the store's load failure, then the repository's own warning, and
        // return an empty array; the expectations must be set before the call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^webLoad failed for ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching returns: ")));
        QVERIFY(returns.getAllReturns().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^webLoad failed for ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching returns by sale: ")));
        QVERIFY(returns.getReturnsBySale(QStringLiteral("s1")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReturnsRepository)
#include "tst_returns_repository.moc"
