#pragma once

#include "DatasetWriter.h"

#include <QJsonObject>
#include <QString>

// The measurements, each meant to run alone in a fresh process so that one does not warm the caches
// or raise the peak memory of the next. Each answers a JSON report; a wrong answer from the code
// under measurement throws instead of producing a figure. The runs that write want a copy of the
// dataset.
namespace BenchRuns {

QJsonObject generate(const QString& sizeName, const QString& dataDirectory, DatasetLayout layout);
// One till's session: open, `searches` searches for `text`, `sales` durable cash sales of three
// lines, the drawer's balance and the first 100 sales; timings, commits and bytes per sale and
// the peak memory of the whole, with the disk's floor taken right before and after the sales. Writes.
QJsonObject tillSession(const QString& dataDirectory, int sales, int searches, const QString& text);
// Open the store and answer the first getAllProducts, with the files evicted from the page cache.
QJsonObject coldStart(const QString& dataDirectory);
QJsonObject search(const QString& dataDirectory, const QString& text, int searchSamples, int lookupSamples);
// New selling prices for products that carry a photo; checks the photo table stays untouched. Writes.
QJsonObject productUpdates(const QString& dataDirectory, int samples);
// Deletes stored sales picked at random across the history. Writes.
QJsonObject saleDeletes(const QString& dataDirectory, int samples);
// createExpense of `samples` expenses (two cash for one card), then `samples` payments of monthly
// reminders, cash and card in turn; checks the drawer. Writes.
QJsonObject expenseWrites(const QString& dataDirectory, int samples);
// The expenses screen's one call (every expense, the total, the reminders), `samples` times.
QJsonObject expensesScreenLoad(const QString& dataDirectory, int samples);
// `samples` one-line purchases of 12 units of products picked at random, from one supplier;
// checks the stock rose and that neither the drawer nor the sync outbox moved. Writes.
QJsonObject purchases(const QString& dataDirectory, int samples);
// `samples` refunded returns of one unit of the first line of sales picked at random; checks the
// drawer paid out exactly the cash refunds and the sync outbox did not move; then the return
// dialog's first load (customers, the 200 latest sales) 20 times. Writes.
QJsonObject returns(const QString& dataDirectory, int samples);
// getDashboardMetrics("30days") once right after opening (the cold figure), then `samples` times;
// the reports screen's seven calls for "30days" and for "all", and getInventoryReport, `samples`
// times each; checks the counts agree with the store.
QJsonObject reportLoads(const QString& dataDirectory, int samples);
// createFullBackup of the store and its text, then (when the text is within the parse limit) its
// parse and restore into an empty data directory; checks every product came back.
QJsonObject fullBackup(const QString& dataDirectory);
// A catalogue backup of `products` products restored one product at a time into an empty data
// directory, replacing at the first; checks each product and its sync operation were written.
QJsonObject catalogRestore(int products);
// Reads a generated file (csv or xlsx) of `rows` products the shop does not hold and validates
// it for import; checks every row is valid.
QJsonObject spreadsheetImportCheck(const QString& dataDirectory, const QString& format, int rows);
// Validates `rows` new products, then times their commit, stopped once past `budgetMs`; checks
// the products written were all stored. Writes.
QJsonObject spreadsheetImportCommit(const QString& dataDirectory, int rows, double budgetMs);
// The sales export built and written as a csv or xlsx file; checks it holds every stored sale.
QJsonObject salesExport(const QString& dataDirectory, const QString& format);
// purgeSalesPeriod of the calendar month six months back; checks the drawer did not move. Writes.
QJsonObject monthPurge(const QString& dataDirectory);
// purgeSalesHistory of every sale, timed, with the peak memory. Writes.
QJsonObject purge(const QString& dataDirectory);
// Opens a store written in the legacy layout (evicted from the page cache) up to the first
// webLoad, which converts it. Writes.
QJsonObject migration(const QString& dataDirectory);

// For looking into, not for the table: the WAL pages each sale's commit writes, by the b-tree
// (table or index) they belong to. Checkpoints before every sale. Writes.
QJsonObject salePages(const QString& dataDirectory, int sales);
// For looking into: the till session's sales with the idle checkpoint taken at `pages` WAL pages
// instead of the store's own threshold. Writes.
QJsonObject checkpointEvery(const QString& dataDirectory, int sales, int pages);

} // namespace BenchRuns
