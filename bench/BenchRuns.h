#pragma once

#include <QJsonObject>
#include <QString>

// The measurements, each meant to run alone in a fresh process so that one does not warm the caches
// or raise the peak memory of the next. Each answers a JSON report; a wrong answer from the code
// under measurement throws instead of producing a figure.
namespace BenchRuns {

QJsonObject generate(const QString& sizeName, const QString& dataDirectory);
// Cash sales of three lines through the protected service set, once the collections a sale touches
// are in the store's cache. Writes into the data directory: give it a copy. A failed sale ends the
// run and is reported with the samples taken before it.
QJsonObject sale(const QString& dataDirectory, int samples, double budgetMs);
// Open the store and answer the first getAllProducts, with the database file evicted from the page cache.
QJsonObject coldStart(const QString& dataDirectory);
// The cold start's parts, one after another in one process: for looking into, not for the table.
QJsonObject coldStartBreakdown(const QString& dataDirectory);
QJsonObject search(
    const QString& dataDirectory, const QString& text, int searchSamples, int lookupSamples, double budgetMs);
// Peak resident memory after every collection has been read once, as a till has after visiting its screens.
QJsonObject memory(const QString& dataDirectory);
// The parts of one sale's write, timed one by one with the store's own calls. Writes: give it a copy.
QJsonObject saleBreakdown(const QString& dataDirectory);

} // namespace BenchRuns
