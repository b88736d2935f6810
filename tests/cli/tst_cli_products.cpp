/*
 * Drives the product commands of the CLI, one process per call: a refused create prints an error
 * object and leaves products and outbox empty, a created product is found by search, barcode
 * check, update and delete across separate runs, and a mistyped extra argument is a usage error.
 * callCli passes the arguments as a single JSON array text after the operation name.
 */
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult callCli(const QString& dataDir, const QString& operation, const QString& args)
{
    QProcess process;
    process.start(qEnvironmentVariable("TILLVANE_CLI"),
        { QStringLiteral("--data-dir"), dataDir, QStringLiteral("call"), operation, args });
    // A run that does not finish within 60 seconds yields exitCode -1 and empty output.
    if (!process.waitForFinished(60000))
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
        QString::fromUtf8(process.readAllStandardError()).trimmed() };
}

QJsonArray arrayOf(const QString& text)
{
    // Output that is not a JSON array, including empty output, becomes an empty array.
    return QJsonDocument::fromJson(text.toUtf8()).array();
}
} // namespace

class TestCliProducts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("TILLVANE_CLI"), "TILLVANE_CLI is not set"); }

    void refusedProductPrintsItsKeyAndStoresNothing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // A discount above the selling price is refused with a key and empty params, malformed
        // pricing_rules with a code; the printed text must match exactly, key order included.
        QTest::newRow("promotion above the price")
            << QStringLiteral(R"([{"name":"Lait","cost_price":50,"selling_price":60,"discount_price":70}])")
            << QStringLiteral(R"({"error":{"key":"product.discountInvalid","params":{}}})");
        QTest::newRow("pricing rules") << QStringLiteral(
            R"([{"name":"Lait","cost_price":50,"selling_price":60,"pricing_rules":"[1]"}])")
                                       << QStringLiteral(R"({"error":{"code":"pricing.invalid"}})");
    }

    void refusedProductPrintsItsKeyAndStoresNothing()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        TestDataDir dir;
        const CliResult refused = callCli(dir.path(), QStringLiteral("products.createProduct"), input);
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.out, expected);

        const CliResult all = callCli(dir.path(), QStringLiteral("products.getAllProducts"), QStringLiteral("[]"));
        QCOMPARE(all.exitCode, 0);
        QCOMPARE(all.out, QStringLiteral("[]"));
        // Nothing is queued for sync either.
        const CliResult outbox = callCli(dir.path(), QStringLiteral("operations.listPending"), QStringLiteral("[]"));
        QCOMPARE(outbox.out, QStringLiteral("[]"));
    }

    void createdProductIsFoundAcrossRuns()
    {
        TestDataDir dir;
        const CliResult created = callCli(dir.path(), QStringLiteral("products.createProduct"),
            QStringLiteral(R"([{"name":" Lait Candia ","cost_price":50,"selling_price":60,"barcode":"6130001"}])"));
        QCOMPARE(created.exitCode, 0);
        // The output is wrapped in brackets so a bare JSON string parses as the first element;
        // output that is not a string leaves id empty.
        const QString id
            = QJsonDocument::fromJson(QByteArray("[") + created.out.toUtf8() + "]").array().at(0).toString();
        QVERIFY2(!id.isEmpty(), qPrintable(created.out));

        const QJsonArray found
            = arrayOf(callCli(dir.path(), QStringLiteral("products.searchProducts"), QStringLiteral(R"(["lai"])")).out);
        // The lowercase query matches the capitalised name, and the name comes back with its
        // surrounding spaces trimmed.
        QCOMPARE(found.size(), 1);
        const QJsonObject product = found.at(0).toObject();
        QCOMPARE(product.value(QStringLiteral("id")).toString(), id);
        QCOMPARE(product.value(QStringLiteral("name")).toString(), QStringLiteral("Lait Candia"));
        QCOMPARE(
            arrayOf(callCli(dir.path(), QStringLiteral("products.searchProducts"), QStringLiteral(R"(["pain"])")).out)
                .size(),
            0);

        QCOMPARE(
            callCli(dir.path(), QStringLiteral("products.hasBarcodeConflict"), QStringLiteral(R"(["6130001"])")).out,
            QStringLiteral("true"));
        // Passing the product's own id as the second argument leaves it out, so its own barcode is
        // no conflict.
        QCOMPARE(callCli(dir.path(), QStringLiteral("products.hasBarcodeConflict"),
                     QStringLiteral(R"(["6130001","%1"])").arg(id))
                     .out,
            QStringLiteral("false"));

        // Updated with a photo removal (null) and deleted by id.
        QCOMPARE(callCli(dir.path(), QStringLiteral("products.updateProduct"),
                     QStringLiteral(R"(["%1",{"selling_price":65},null])").arg(id))
                     .exitCode,
            0);
        const QJsonObject updated = QJsonDocument::fromJson(
            callCli(dir.path(), QStringLiteral("products.getProductById"), QStringLiteral(R"(["%1"])").arg(id))
                .out.toUtf8())
                                        .object();
        // One price change brings price_revision to 2.
        QCOMPARE(updated.value(QStringLiteral("price_revision")).toInt(), 2);
        QCOMPARE(
            callCli(dir.path(), QStringLiteral("products.deleteProduct"), QStringLiteral(R"(["%1"])").arg(id)).exitCode,
            0);
        QCOMPARE(callCli(dir.path(), QStringLiteral("products.getAllProducts"), QStringLiteral("[]")).out,
            QStringLiteral("[]"));
        // The create, the update and the delete each leave a pending operation, 3 in all, even
        // though the product is gone.
        QCOMPARE(
            arrayOf(callCli(dir.path(), QStringLiteral("operations.listPending"), QStringLiteral("[]")).out).size(), 3);
    }

    void mistypedPhotoArgumentIsAUsageError()
    {
        TestDataDir dir;
        // A number where the second, photo argument belongs is a usage error that exits 2 and
        // stores nothing.
        const CliResult result = callCli(dir.path(), QStringLiteral("products.createProduct"),
            QStringLiteral(R"([{"name":"Lait","cost_price":50,"selling_price":60}, 5])"));
        QCOMPARE(result.exitCode, 2);
        QVERIFY(!result.err.isEmpty());
        QCOMPARE(callCli(dir.path(), QStringLiteral("products.getAllProducts"), QStringLiteral("[]")).out,
            QStringLiteral("[]"));
    }
};

QTEST_GUILESS_MAIN(TestCliProducts)
#include "tst_cli_products.moc"
