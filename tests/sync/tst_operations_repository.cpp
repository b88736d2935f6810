/*
 * Qt tests of OperationsRepository, reached through a BusinessContext on a fresh temporary data
 * directory. They cover payload hashing, record preparation, device sequence numbering, pending
 * listing and delivery marking, inbox receipt deduplication, peer cursors and device identity
 * persistence. Tests that pin the time with Clock::setFixed depend on cleanup resetting the clock
 * after each one.
 */
#include "app/Clock.h"
#include "settings/DeviceIdentity.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "sync/OperationsRepository.h"
#include "wiring/BusinessContext.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
// Builds an update operation on a product entity. The default payload is a small object with a
// name field.
OperationInput productUpdate(
    const QString& id, const QJsonValue& payload = QJsonObject { { QStringLiteral("name"), QStringLiteral("Lait") } })
{
    // Positional fields: entity type, entity id, operation type, payload.
    // preparedRecordCarriesEveryField reads them back under those names.
    return { QStringLiteral("product"), id, QStringLiteral("update"), payload };
}
} // namespace

class TestOperationsRepository : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function so that a fixed clock never carries over into the next test.
    void cleanup() { Clock::reset(); }

    void hashPayloadOverUtf16Units_data()
    {
        // Each row pairs a text with its expected hash, written as eight lowercase hex digits.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hash");
        QTest::newRow("empty") << QString() << QStringLiteral("811c9dc5");
        QTest::newRow("a") << QStringLiteral("a") << QStringLiteral("e40c292c");
        // é is a single UTF-16 unit, so it is hashed as one unit rather than as its two UTF-8
        // bytes.
        QTest::newRow("accent is one unit") << QStringLiteral("\u00e9") << QStringLiteral("6c0b6c44");
        // Outside the BMP: the two surrogate units one after the other, not the code point.
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << QStringLiteral("cb31c4b8");
    }

    void hashPayloadOverUtf16Units()
    {
        QFETCH(QString, text);
        QFETCH(QString, hash);
        // hashPayload is static, so this test needs no repository or store.
        QCOMPARE(OperationsRepository::hashPayload(text), hash);
    }

    void preparedRecordCarriesEveryField()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        // With the clock fixed, created_at must equal exactly this value.
        Clock::setFixed(1700000000000);
        const QJsonObject payload { { QStringLiteral("id"), QStringLiteral("p1") }, { QStringLiteral("price"), 12.5 } };
        const QJsonObject record = context.operations()->prepare(productUpdate(QStringLiteral("p1"), payload));
        QCOMPARE(record.value(QStringLiteral("device_id")).toString(), context.deviceIdentity().getDeviceId());
        QCOMPARE(record.value(QStringLiteral("entity_type")).toString(), QStringLiteral("product"));
        QCOMPARE(record.value(QStringLiteral("entity_id")).toString(), QStringLiteral("p1"));
        QCOMPARE(record.value(QStringLiteral("operation_type")).toString(), QStringLiteral("update"));
        // The first record on a fresh store gets sequence 1.
        QCOMPARE(record.value(QStringLiteral("device_sequence")).toInteger(), 1);
        QCOMPARE(record.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
        QCOMPARE(record.value(QStringLiteral("created_at")).toInteger(), 1700000000000);
        // Workspace, actor and base revision are all null in a freshly prepared record.
        QVERIFY(record.value(QStringLiteral("workspace_id")).isNull());
        QVERIFY(record.value(QStringLiteral("actor_id")).isNull());
        QVERIFY(record.value(QStringLiteral("base_revision")).isNull());
        // The payload is kept as JSON text, not as an object, and the hash is taken over that same
        // text.
        const QString text = record.value(QStringLiteral("payload")).toString();
        QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object(), payload);
        QCOMPARE(record.value(QStringLiteral("payload_hash")).toString(), OperationsRepository::hashPayload(text));
        // Not stored by prepare.
        QCOMPARE(context.store().webLoad(WebKeys::outboxOperations).size(), 0);
    }

    void sequencesFollowTheGreatestStored()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        auto& operations = *context.operations();
        QCOMPARE(operations.nextSequence(), 1);
        // Entry y has no device_sequence and z has a lower one. The next sequence is 7 + 1 = 8, so
        // it follows the greatest stored value, not the last entry or the entry count.
        context.store().webSave(WebKeys::outboxOperations,
            QJsonArray { QJsonObject { { QStringLiteral("operation_id"), QStringLiteral("x") },
                             { QStringLiteral("device_sequence"), 7 } },
                QJsonObject { { QStringLiteral("operation_id"), QStringLiteral("y") } },
                QJsonObject { { QStringLiteral("operation_id"), QStringLiteral("z") },
                    { QStringLiteral("device_sequence"), 3 } } });
        QCOMPARE(operations.nextSequence(), 8);
        // enqueue stores the operation under sequence 8, after which the next sequence moves on to
        // 9.
        const QString id = operations.enqueue(productUpdate(QStringLiteral("p1")));
        QCOMPARE(operations.getOperation(id).toObject().value(QStringLiteral("device_sequence")).toInteger(), 8);
        QCOMPARE(operations.nextSequence(), 9);
    }

    void pendingListAndDelivery()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        auto& operations = *context.operations();
        const QString first = operations.enqueue(productUpdate(QStringLiteral("p1")));
        const QString second = operations.enqueue(productUpdate(QStringLiteral("p2")));
        const QString third = operations.enqueue(productUpdate(QStringLiteral("p3")));
        operations.markDelivered(second);
        // Marking an unknown id is accepted and changes nothing.
        operations.markDelivered(QStringLiteral("unknown"));
        // Pending operations stay in enqueue order, and delivered ones are left out.
        const QJsonArray pending = operations.listPending();
        QCOMPARE(pending.size(), 2);
        QCOMPARE(pending.at(0).toObject().value(QStringLiteral("operation_id")).toString(), first);
        QCOMPARE(pending.at(1).toObject().value(QStringLiteral("operation_id")).toString(), third);
        QCOMPARE(operations.getOperation(second).toObject().value(QStringLiteral("status")).toString(),
            QStringLiteral("delivered"));
        QVERIFY(operations.getOperation(QStringLiteral("unknown")).isNull());
        // A delivered operation stays in the outbox; only its status changes.
        QCOMPARE(context.store().webLoad(WebKeys::outboxOperations).size(), 3);
    }

    void inboxReceiptsAreRecordedOnce()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        auto& operations = *context.operations();
        Clock::setFixed(5000);
        QVERIFY(operations.recordInboxReceipt(QStringLiteral("op-1"), QStringLiteral("peer-a")));
        // A second receipt for op-1 is refused even from another peer, and the stored source stays
        // peer-a.
        QVERIFY(!operations.recordInboxReceipt(QStringLiteral("op-1"), QStringLiteral("peer-b")));
        // The source device is optional; when it is left out, it is stored as null.
        QVERIFY(operations.recordInboxReceipt(QStringLiteral("op-2")));
        const QJsonArray receipts = operations.listInboxReceipts();
        QCOMPARE(receipts.size(), 2);
        const QJsonObject first = receipts.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("source_device_id")).toString(), QStringLiteral("peer-a"));
        // The default of -1 tells a stored 0 apart from a missing field.
        QCOMPARE(first.value(QStringLiteral("applied")).toInt(-1), 0);
        QCOMPARE(first.value(QStringLiteral("received_at")).toInteger(), 5000);
        QVERIFY(receipts.at(1).toObject().value(QStringLiteral("source_device_id")).isNull());
    }

    void peerCursorNeverMovesBack()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        auto& operations = *context.operations();
        Clock::setFixed(1000);
        operations.upsertPeerCursor(QStringLiteral("p"), 5);
        Clock::setFixed(2000);
        // A lower sequence keeps the cursor at 5 but still moves last_pulled_at to 2000.
        operations.upsertPeerCursor(QStringLiteral("p"), 3);
        operations.upsertPeerCursor(QStringLiteral("q"), 2);
        const QJsonArray cursors = operations.getPeerCursors();
        // Cursors are kept per peer, and p is listed first.
        QCOMPARE(cursors.size(), 2);
        const QJsonObject p = cursors.at(0).toObject();
        QCOMPARE(p.value(QStringLiteral("peer_device_id")).toString(), QStringLiteral("p"));
        QCOMPARE(p.value(QStringLiteral("last_received_sequence")).toInteger(), 5);
        QCOMPARE(p.value(QStringLiteral("last_pulled_at")).toInteger(), 2000);
    }

    void deviceIdIsStableAcrossRuns()
    {
        TestDataDir dir;
        QString first;
        {
            BusinessContext context(dir.path());
            first = context.deviceIdentity().getDeviceId();
        }
        BusinessContext again(dir.path());
        QCOMPARE(again.deviceIdentity().getDeviceId(), first);
        // After clearing, the next getDeviceId produces a different id.
        again.deviceIdentity().clearDeviceId();
        QVERIFY(again.deviceIdentity().getDeviceId() != first);
    }
};

// Runs without a GUI application, since these tests create no widgets.
QTEST_GUILESS_MAIN(TestOperationsRepository)
#include "tst_operations_repository.moc"
