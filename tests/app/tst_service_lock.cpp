/*
 * Checks the serial execution and delivery helpers. A SerialExecutor runs queued tasks one at a
 * time, in order, and moves past tasks that throw. whenFinished and continueOn hand a future's
 * outcome to a context object on a later event-loop pass, and they deliver nothing or cancel once
 * that context is deleted. The owner store gate starts closed. ProtectedServices refuses every
 * call while the gate is closed, and it also withholds a result when the gate closes during the
 * call. A protected call and withLocalDataLock never overlap. Each test builds its own objects and
 * waits through awaitResult or the QTRY macros.
 */
#include "app/AppError.h"
#include "app/DataLock.h"
#include "app/FutureCallbacks.h"
#include "services/ProtectedServices.h"
#include "support/TestSupport.h"
#include "sync/OperationsRepository.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"
#include "wiring/OwnerStoreGate.h"

#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QtTest>

#include <atomic>
#include <stdexcept>

class TestServiceLock : public QObject
{
    Q_OBJECT

private slots:
    void tasksRunStrictlyInOrderAndFailuresDoNotStopTheNext()
    {
        // All five tasks are queued on this executor before any result is read, so ordering comes
        // from the executor and not from the test waiting.
        SerialExecutor lock(QStringLiteral("test"));
        QMutex mutex;
        QStringList trace;
        // The number of task bodies executing right now; if fetch_add ever sees a nonzero previous
        // value, two bodies ran at once and overlapped latches true.
        std::atomic<int> running { 0 };
        std::atomic<bool> overlapped { false };
        // The sleeps are chosen so that concurrency would show: if a (30 ms) and b (1 ms) ran side
        // by side, b would append first and the trace would not read a, b, c, e.
        auto step = [&](const QString& name, int sleepMs, bool fail) {
            // name, sleepMs and fail are copied because the outer lambda returns before the task
            // runs; the rest is captured by reference to locals that outlive every await below.
            return [&, name, sleepMs, fail] {
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                QThread::msleep(sleepMs);
                {
                    QMutexLocker locker(&mutex);
                    trace.append(name);
                }
                // The count is dropped before the throw, so a failing task does not leave running
                // at 1 and falsely flag the next task as overlapping.
                running.fetch_sub(1);
                if (fail)
                    throw AppError(QStringLiteral("message022"));
                return name;
            };
        };
        QFuture<QString> a = lock.run(step(QStringLiteral("a"), 30, false));
        QFuture<QString> b = lock.run(step(QStringLiteral("b"), 1, true));
        QFuture<QString> c = lock.run(step(QStringLiteral("c"), 10, false));
        // This task throws a plain std::runtime_error rather than an AppError; the executor must
        // still go on to run e.
        QFuture<void> d = lock.run([] { throw std::runtime_error("not an app error"); });
        QFuture<QString> e = lock.run(step(QStringLiteral("e"), 0, false));

        // Waiting on e alone is enough for the trace check: e was queued last, so under strict
        // ordering every earlier task has already run.
        QCOMPARE(awaitResult(e), QStringLiteral("e"));
        // d appends nothing, so only four names appear.
        QCOMPARE(trace,
            (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e") }));
        QVERIFY(!overlapped);
        QCOMPARE(awaitResult(a), QStringLiteral("a"));
        // The AppError raised by b reaches b's own future with its key intact, and c still
        // succeeds after it.
        QCOMPARE(failureKey(failureOf([&] { awaitResult(b); })), QStringLiteral("message022"));
        QCOMPARE(awaitResult(c), QStringLiteral("c"));
        // Only the presence of a failure is checked for d, not its type.
        QVERIFY(failureOf([&] { awaitResult(d); }) != nullptr);
    }

    // How a result reaches an object of the UI thread. QFuture::then(context) runs the callback
    // inside then() itself when the future is already finished, before the caller's next line
    // (and asserts on a context deleted in flight), so screens use whenFinished: always later,
    // once, and never for a context that went first.
    void resultsReachTheirContextLaterAndOnlyWhileItLives()
    {
        QObject context;
        // This future is already finished when it is created, which is the case that separates
        // then() from whenFinished.
        QFuture<int> ready = QtFuture::makeReadyFuture(7);
        bool attaching = true;
        int thenRuns = 0;
        bool thenRanWhileAttaching = false;
        ready.then(&context, [&](int) {
            ++thenRuns;
            thenRanWhileAttaching = attaching;
        });
        attaching = false;
        // The callback ran exactly once and while attaching was still true, so it ran inside the
        // then() call itself.
        QCOMPARE(thenRuns, 1);
        QVERIFY(thenRanWhileAttaching);

        attaching = true;
        QList<int> delivered;
        bool ranWhileAttaching = false;
        // The same already-finished future is used here, but the callback must wait for a later
        // event-loop pass.
        whenFinished(&context, ready, [&](int value) {
            delivered.append(value);
            ranWhileAttaching = attaching;
        });
        attaching = false;
        // Nothing has arrived right after the call returns; QTRY_COMPARE then spins the event loop
        // until 7 is delivered.
        QVERIFY(delivered.isEmpty());
        QTRY_COMPARE(delivered, QList<int> { 7 });
        QVERIFY(!ranWhileAttaching);

        // The context deleted while the work runs: nothing is delivered, success or failure.
        QPromise<int> promise;
        const QFuture<int> running = promise.future();
        // start() puts the future in the running state, so the work is still in flight when gone
        // is deleted.
        promise.start();
        auto* gone = new QObject;
        int lateRuns = 0;
        // Both the success and the failure callbacks bump lateRuns, so a delivery of either kind
        // would be counted.
        whenFinished(
            gone, running, [&](int) { ++lateRuns; }, [&](const std::exception_ptr&) { ++lateRuns; });
        delete gone;
        promise.addResult(1);
        promise.finish();
        // A delivery that could still come would be queued by now: one more ready future, delivered
        // after it, shows the queue has been drained.
        bool drained = false;
        whenFinished(&context, QtFuture::makeReadyFuture(0), [&](int) { drained = true; });
        QTRY_VERIFY(drained);
        // This is checked only after the drain, so any delivery still queued for gone has had its
        // chance to run.
        QCOMPARE(lateRuns, 0);
    }

    // continueOn: the step's value, a failure passed through, and a dead context cancels instead
    // of leaving the waiter hanging.
    void continuedStepsCarryValuesFailuresAndCancellation()
    {
        QObject context;
        // The step's return value becomes the new future's result: 21 doubled gives 42.
        QFuture<int> doubled = continueOn(&context, QtFuture::makeReadyFuture(21), [](int value) { return 2 * value; });
        QTRY_VERIFY(doubled.isFinished());
        QCOMPARE(doubled.result(), 42);

        bool stepRan = false;
        // The step returns nothing, so the resulting future is QFuture<void>.
        QFuture<void> failed = continueOn(&context,
            QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(std::runtime_error("disk"))),
            [&](int) { stepRan = true; });
        QTRY_VERIFY(failed.isFinished());
        QVERIFY(!stepRan);
        // The step is skipped, and waiting on the result rethrows a std::runtime_error, so the
        // failure is passed down the chain.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failed.waitForFinished());

        QPromise<int> promise;
        promise.start();
        auto* gone = new QObject;
        QFuture<int> orphan = continueOn(gone, promise.future(), [&](int value) {
            stepRan = true;
            return value;
        });
        delete gone;
        promise.addResult(1);
        promise.finish();
        QTRY_VERIFY(orphan.isFinished());
        // The future ends canceled rather than staying unfinished, so anything waiting on orphan
        // returns.
        QVERIFY(orphan.isCanceled());
        QVERIFY(!stepRan);

        // Canceled work: no step, no failure, and the cancellation carries on down the chain.
        QPromise<int> dropped;
        dropped.start();
        bool failureSeen = false;
        QFuture<int> afterCancel = continueOn(&context, dropped.future(), [&](int value) {
            stepRan = true;
            return value;
        });
        // A second listener on the same future has both callbacks set; neither may run for a
        // canceled future.
        whenFinished(
            &context, dropped.future(), [&](int) { stepRan = true; },
            [&](const std::exception_ptr&) { failureSeen = true; });
        // The cancel comes before finish and no result was ever added, so the future ends canceled
        // and empty.
        dropped.future().cancel();
        dropped.finish();
        QTRY_VERIFY(afterCancel.isFinished());
        QVERIFY(afterCancel.isCanceled());
        // Queued deliveries are processed first, so a callback wrongly posted for the cancellation
        // would already have set stepRan or failureSeen.
        QVERIFY(drainQueuedDeliveries());
        QVERIFY(!stepRan);
        QVERIFY(!failureSeen);
    }

    void gateIsClosedAtCreation()
    {
        // A freshly created gate is tested with no setup at all.
        const auto gate = createOwnerStoreGate();
        QVERIFY(!gate->isAllowed());
        // While the gate is closed, requireAllowed throws a failure with the key team.dataBlocked.
        QCOMPARE(failureKey(failureOf([&] { gate->requireAllowed(); })), QStringLiteral("team.dataBlocked"));
        gate->setAllowed(true);
        QVERIFY(failureOf([&] { gate->requireAllowed(); }) == nullptr);
    }

    void closedGateBlocksEveryCallIncludingReads()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        const auto gate = createOwnerStoreGate();
        // The predicate reads the gate on each check, so a later setAllowed takes effect without
        // rebuilding the services.
        ProtectedServices services(createLocalServices(context), [gate] { return gate->isAllowed(); });
        bool ran = false;
        // This call only reads a sequence number, yet it is still refused; ran staying false shows
        // the body was never entered.
        auto read = services.call([&](ServiceSet& s) {
            ran = true;
            return s.operations->nextSequence();
        });
        QCOMPARE(failureKey(failureOf([&] { awaitResult(read); })), QStringLiteral("team.dataBlocked"));
        QVERIFY(!ran);

        gate->setAllowed(true);
        // With the gate open, the first sequence number on a fresh data directory is 1.
        QCOMPARE(awaitResult(services.call([](ServiceSet& s) { return s.operations->nextSequence(); })), 1);
    }

    void gateClosingDuringACallWithholdsItsResult()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        const auto gate = createOwnerStoreGate();
        gate->setAllowed(true);
        ProtectedServices services(createLocalServices(context), [gate] { return gate->isAllowed(); });
        // The gate is open when the body starts. The body writes, then closes the gate before
        // returning its id.
        auto write = services.call([&](ServiceSet& s) {
            const QString id = s.operations->enqueue(
                { QStringLiteral("product"), QStringLiteral("p1"), QStringLiteral("create"), QJsonObject {} });
            gate->setAllowed(false); // the owner signed out meanwhile
            return id;
        });
        // The expected failure shows the gate is checked again after the body returns: the id is
        // withheld even though the write ran.
        QCOMPARE(failureKey(failureOf([&] { awaitResult(write); })), QStringLiteral("team.dataBlocked"));
    }

    void protectedCallsShareTheProcessLock()
    {
        TestDataDir dir;
        BusinessContext context(dir.path());
        // The predicate always allows, so only the locking is exercised here.
        ProtectedServices services(createLocalServices(context), [] { return true; });
        std::atomic<bool> inside { false };
        std::atomic<bool> overlapped { false };
        // The first call holds inside true for 30 ms. If the second body ran during that window,
        // it would see inside set.
        auto first = services.call([&](ServiceSet&) {
            inside = true;
            QThread::msleep(30);
            inside = false;
            return 1;
        });
        auto second = withLocalDataLock([&] {
            if (inside)
                overlapped = true;
            return 2;
        });
        // The later-queued work is awaited first; its result 2 and no overlap show it ran only
        // after the first call left its body.
        QCOMPARE(awaitResult(second), 2);
        QCOMPARE(awaitResult(first), 1);
        QVERIFY(!overlapped);
    }
};

QTEST_GUILESS_MAIN(TestServiceLock)
#include "tst_service_lock.moc"
