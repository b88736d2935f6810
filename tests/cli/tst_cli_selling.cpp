/*
 * Walks the selling path through the CLI: creates a customer and a product, sells three units for
 * cash with 19 percent tax, checks net amount, drawer, stock and customer total, then shows that a
 * sale beyond the stock is refused without moving the drawer. callCli serialises its arguments as
 * a compact JSON array and parses the output back as one JSON value.
 */
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {
QJsonValue callCli(const QString& dataDir, const QString& operation, const QJsonArray& args, int* exitCode = nullptr)
{
    QProcess process;
    process.start(qEnvironmentVariable("TILLVANE_CLI"),
        { QStringLiteral("--data-dir"), dataDir, QStringLiteral("call"), operation,
            QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) });
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput().trimmed();
    return QJsonDocument::fromJson("[" + out + "]").array().at(0);
}
} // namespace

// The selling path end to end through the command line, one process per call.
class TestCliSelling : public QObject
{
    Q_OBJECT

private slots:
    void cashSaleRaisesTheDrawer()
    {
        // The environment check sits inside the case, as there is no initTestCase here.
        QVERIFY2(!qEnvironmentVariableIsEmpty("TILLVANE_CLI"), "TILLVANE_CLI is not set");
        TestDataDir dir;
        const QString customerId = callCli(dir.path(), QStringLiteral("customers.createCustomer"),
            { QJsonObject { { QStringLiteral("name"), QStringLiteral("Ali") },
                { QStringLiteral("phone"), QStringLiteral("0550") } } })
                                       .toString();
        QVERIFY(!customerId.isEmpty());
        const QString productId = callCli(dir.path(), QStringLiteral("products.createProduct"),
            { QJsonObject { { QStringLiteral("name"), QStringLiteral("Lait") }, { QStringLiteral("cost_price"), 80 },
                { QStringLiteral("selling_price"), 100 }, { QStringLiteral("stock_quantity"), 10 } } })
                                      .toString();
        QVERIFY(!productId.isEmpty());
        // A new drawer starts at 0.
        QCOMPARE(callCli(dir.path(), QStringLiteral("cash.getBalance"), {}).toDouble(-1), 0.0);

        const QJsonObject sale { { QStringLiteral("payment_method"), QStringLiteral("CASH") },
            { QStringLiteral("customer_id"), customerId }, { QStringLiteral("tax_percent"), 19 },
            { QStringLiteral("items"),
                QJsonArray { QJsonObject { { QStringLiteral("product_id"), productId },
                    { QStringLiteral("quantity"), 3 }, { QStringLiteral("selling_price"), 100 },
                    { QStringLiteral("cost_price"), 80 }, { QStringLiteral("item_discount"), 0 } } } } };
        int exitCode = -1;
        const QString saleId = callCli(dir.path(), QStringLiteral("sales.createSale"), { sale }, &exitCode).toString();
        QCOMPARE(exitCode, 0);
        QVERIFY(!saleId.isEmpty());

        // 300 + 19 % tax = 357 due, all of it in the drawer.
        QCOMPARE(callCli(dir.path(), QStringLiteral("sales.getSaleById"), { saleId })
                     .toObject()
                     .value(QStringLiteral("net_amount"))
                     .toDouble(),
            357.0);
        // The whole 357 lands in the drawer because the sale is paid in cash.
        QCOMPARE(callCli(dir.path(), QStringLiteral("cash.getBalance"), {}).toDouble(-1), 357.0);
        // Stock drops from 10 to 7 after selling 3.
        QCOMPARE(callCli(dir.path(), QStringLiteral("products.getProductById"), { productId })
                     .toObject()
                     .value(QStringLiteral("stock_quantity"))
                     .toDouble(),
            7.0);
        const QJsonArray customers = callCli(dir.path(), QStringLiteral("customers.getAllCustomers"), {}).toArray();
        // The store holds a single customer, so at(0) is the one just created.
        QCOMPARE(customers.at(0).toObject().value(QStringLiteral("total_spent")).toDouble(), 357.0);

        // A sale beyond the stock is refused with its message and changes nothing.
        QJsonObject tooMany = sale;
        // 8 units against the 7 left exceeds the stock.
        QJsonObject line = sale.value(QStringLiteral("items")).toArray().at(0).toObject();
        line.insert(QStringLiteral("quantity"), 8);
        tooMany.insert(QStringLiteral("items"), QJsonArray { line });
        const QJsonObject refusal
            = callCli(dir.path(), QStringLiteral("sales.createSale"), { tooMany }, &exitCode).toObject();
        QCOMPARE(exitCode, 1);
        // The refusal exits 1 and carries its message key in the error object.
        QCOMPARE(refusal.value(QStringLiteral("error")).toObject().value(QStringLiteral("key")).toString(),
            QStringLiteral("message301"));
        // The drawer still holds 357, so the refused sale moved no cash.
        QCOMPARE(callCli(dir.path(), QStringLiteral("cash.getBalance"), {}).toDouble(-1), 357.0);
    }
};

QTEST_GUILESS_MAIN(TestCliSelling)
#include "tst_cli_selling.moc"
