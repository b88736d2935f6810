/*
 * Times createReturn on sales picked at random across the history, then times the return dialog's
 * first load. The sale ids are shuffled with a fixed seed, and every return's inputs are read in
 * one call before any timing. Each return is timed alone, with the database's commit count read
 * around it. Afterwards the run checks one commit per return, the number of new return records, a
 * drawer drop equal to the cash refunds, and an unchanged sync outbox. Finally it times loading
 * every customer together with the latest 200 sales, 20 times.
 */
#include "BenchRuns.h"
#include "BenchShop.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "app/AppConstants.h"
#include "app/Money.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"

#include <QJsonObject>
#include <QList>
#include <QPair>

#include <algorithm>
#include <random>

namespace BenchRuns {

namespace {
// How many times the dialog's first load is timed.
constexpr int kReturnDialogLoads = 20;
// What the return dialog asks for when it opens: every customer and the latest sales.
constexpr int kReturnDialogSales = 200;
} // namespace

QJsonObject returns(const QString& dataDirectory, int samples)
{
    BenchShop shop(dataDirectory);
    QStringList ids = shop.call([](ServiceSet& set) { return set.sales->getAllSaleIds(); });
    // The run needs strictly more ids than returns. Sales with no line are skipped during the
    // pick, so the later made == samples check can still fail.
    require(ids.size() > samples, "fewer stored sales than returns to make");
    // The fixed seed of 19 makes the same dataset give the same picks on every run.
    std::shuffle(ids.begin(), ids.end(), std::mt19937_64(19));
    // The balance is kept in minor units, so the drawer check compares integers.
    const qint64 balanceBefore = toMinor(shop.call([](ServiceSet& set) { return set.cash->getBalance(); }));
    const qint64 outboxBefore = shop.count(WebKeys::outboxOperations);
    const qint64 returnsBefore = shop.count(WebKeys::returns);

    // A refunded unit of the first line of sales picked across the history: the heaviest kind,
    // which restocks, lowers the invoice and, for a cash sale, moves the drawer. The inputs are
    // read first, so no read call lets the idle checkpoint slip in before a timed one.
    const QList<QPair<QJsonObject, QJsonObject>> picked = shop.call([&ids, samples](ServiceSet& set) {
        QList<QPair<QJsonObject, QJsonObject>> out;
        for (const QString& saleId : std::as_const(ids)) {
            if (out.size() == samples)
                break;
            const QJsonArray lines = set.sales->getSaleItems(saleId);
            if (!lines.isEmpty())
                out.append({ set.sales->getSaleById(saleId).toObject(), lines.first().toObject() });
        }
        return out;
    });
    Samples times;
    Samples commits;
    int made = 0;
    for (const auto& [sale, line] : picked) {
        const QJsonObject input { { QStringLiteral("sale_id"), sale.value(QStringLiteral("id")) },
            { QStringLiteral("product_id"), line.value(QStringLiteral("product_id")) },
            { QStringLiteral("quantity"), std::min(1.0, line.value(QStringLiteral("quantity")).toDouble()) },
            { QStringLiteral("return_type"), QStringLiteral("REFUNDED") },
            { QStringLiteral("reason"), QStringLiteral("Banc d'essai") } };
        // The difference in the commit counter around the single call gives the number of commits
        // the return made.
        const qint64 commitsBefore = shop.database().commitCount();
        Stopwatch clock;
        const QString id = shop.call([input](ServiceSet& set) { return set.returns->createReturn(input); });
        times.add(clock.elapsedMs());
        commits.add(double(shop.database().commitCount() - commitsBefore));
        require(!id.isEmpty(), "createReturn answered no id");
        ++made;
    }
    // For each cash sale, the refund is the drop in net_amount between the copy read before the
    // return and a fresh read after it. Other payment methods are skipped because they do not move
    // the drawer.
    const qint64 cashRefundedMinor = shop.call([&picked](ServiceSet& set) {
        qint64 refunded = 0;
        for (const auto& [sale, line] : picked) {
            if (sale.value(QStringLiteral("payment_method")).toString() != PaymentMethods::Cash)
                continue;
            const QJsonObject after = set.sales->getSaleById(sale.value(QStringLiteral("id")).toString()).toObject();
            refunded += toMinor(sale.value(QStringLiteral("net_amount")).toDouble())
                - toMinor(after.value(QStringLiteral("net_amount")).toDouble());
        }
        return refunded;
    });
    // made falls short of samples when the pick found too few sales that have lines.
    require(made == samples, "too few sales with lines to return from");
    // Both min and max must be 1, so every return committed exactly once.
    require(commits.min() == 1 && commits.max() == 1, "a return did not commit exactly once");
    require(shop.count(WebKeys::returns) == returnsBefore + samples, "a return is missing");
    require(
        toMinor(shop.call([](ServiceSet& set) { return set.cash->getBalance(); })) == balanceBefore - cashRefundedMinor,
        "the drawer did not pay out exactly the cash refunds");
    require(shop.count(WebKeys::outboxOperations) == outboxBefore, "a return recorded a sync operation");

    Samples loads;
    // The sale count is read once. Each load must return min(200, sales) sales, so a store of 150
    // sales expects 150.
    const qint64 sales = shop.count(WebKeys::sales);
    for (int i = 0; i < kReturnDialogLoads; ++i) {
        Stopwatch clock;
        // Both reads run in one call, so each sample times them as a single task on the data
        // thread.
        const auto [customers, latest] = shop.call([](ServiceSet& set) {
            return std::make_pair(set.customers->getAllCustomers(), set.sales->getAllSales(kReturnDialogSales));
        });
        loads.add(clock.elapsedMs());
        require(latest.size() == std::min<qint64>(kReturnDialogSales, sales), "the dialog's load missed sales");
        require(!customers.isEmpty(), "the dialog's load found no customers");
    }
    return { { QStringLiteral("samples"), times.toJson() }, { QStringLiteral("commits"), commits.toJson() },
        { QStringLiteral("dialogLoad"), loads.toJson() } };
}

} // namespace BenchRuns
