/*
 * Checks the till's input helpers with the French translation loaded. decimalDraft decides whether
 * typed text is kept and how it is normalised, and decimalAmount gives its number or NaN. The
 * other slots cover quantity steps with and without a stock limit, the cash presets offered for a
 * total, and the JSON record built for a product entered by hand. Each `_data` table feeds the
 * slot of the same name one row at a time through QFETCH.
 */
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cart/services/TillInput.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <cmath>
#include <optional>

class TestTillInput : public QObject
{
    Q_OBJECT

private slots:
    // The French language fixes the labels compared in cashPresets, down to the spacing characters
    // around figures and the currency.
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    void decimalEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<double>("amount"); // NaN: no amount

        // NaN marks rows where decimalAmount must give no number; decimalEntry tests for it with
        // std::isnan, since NaN never compares equal to itself.
        const double none = std::nan("");
        QTest::newRow("point") << QStringLiteral("0.1") << true << QStringLiteral("0.1") << 0.1;
        QTest::newRow("comma") << QStringLiteral("12,34") << true << QStringLiteral("12.34") << 12.34;
        // U+066B, the Arabic decimal separator, is accepted like a comma and becomes a point in
        // the draft.
        QTest::newRow("arabic separator") << QStringLiteral("12\u066B5") << true << QStringLiteral("12.5") << 12.5;
        // More than two decimals is refused outright, so a comma is never read as a thousands
        // separator.
        QTest::newRow("three decimals") << QStringLiteral("12,345") << false << QString() << none;
        // Half-typed text, such as a lone point or nothing at all, is kept as a draft but has no
        // amount yet.
        QTest::newRow("point alone") << QStringLiteral(".") << true << QStringLiteral(".") << none;
        QTest::newRow("empty") << QString() << true << QString() << none;
        QTest::newRow("leading point") << QStringLiteral(".5") << true << QStringLiteral(".5") << 0.5;
        QTest::newRow("trailing point") << QStringLiteral("5.") << true << QStringLiteral("5.") << 5.0;
        QTest::newRow("padded") << QStringLiteral(" 7 ") << true << QStringLiteral("7") << 7.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << QString() << none;
        QTest::newRow("minus") << QStringLiteral("-1") << false << QString() << none;
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << QString() << none;
        QTest::newRow("letters") << QStringLiteral("abc") << false << QString() << none;
        // Only ASCII digits count: Arabic-Indic digits are refused even though the Arabic
        // separator is accepted.
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662") << false << QString() << none;
        // The text is kMaxSafeInteger divided by 100, written out: the largest amount that still
        // yields a number. One more hundredth, in the next row, keeps the draft but yields NaN.
        QTest::newRow("largest safe") << QStringLiteral("90071992547409.91") << true
                                      << QStringLiteral("90071992547409.91") << kMaxSafeInteger / 100.0;
        QTest::newRow("past safe") << QStringLiteral("90071992547409.92") << true << QStringLiteral("90071992547409.92")
                                   << none;
        // Too many digits is not a typing error: the draft is kept and only the amount is
        // withheld.
        QTest::newRow("twenty digits") << QStringLiteral("12345678901234567890") << true
                                       << QStringLiteral("12345678901234567890") << none;
    }

    void decimalEntry()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, draft);
        QFETCH(double, amount);

        // A nullopt draft means the text is refused; an accepted draft must match its normalised
        // form exactly.
        const std::optional<QString> got = decimalDraft(text);
        QCOMPARE(got.has_value(), accepted);
        if (accepted)
            QCOMPARE(*got, draft);
        // decimalAmount also takes the raw text, not the draft, so it does its own trimming and
        // separator handling; the comma and padded rows check this.
        const double value = decimalAmount(text);
        if (std::isnan(amount))
            QVERIFY2(std::isnan(value), qPrintable(QString::number(value, 'g', 17)));
        else
            QVERIFY2(value == amount, qPrintable(QString::number(value, 'g', 17))); // exact, not fuzzy
    }

    // decreaseQuantity never goes below 1: 1 stays 1, and 1.5 drops to 1 rather than 0.5. The
    // limit given to increaseQuantity only blocks a quantity already at or above it: with a limit
    // of 3, 3 stays 3 and 4 stays 4, while 2.5 still rises to 3.5.
    void quantitySteps()
    {
        QCOMPARE(decreaseQuantity(1), 1.0);
        QCOMPARE(decreaseQuantity(3), 2.0);
        QCOMPARE(decreaseQuantity(1.5), 1.0);
        QCOMPARE(increaseQuantity(3), 4.0);
        QCOMPARE(increaseQuantity(3, 3), 3.0);
        QCOMPARE(increaseQuantity(4, 3), 4.0);
        QCOMPARE(increaseQuantity(2.5, 3), 3.5);
    }

    void quantityDelta_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("available"); // negative: not given
        QTest::addColumn<QString>("result");
        QTest::addColumn<double>("next");

        const QString changed = QStringLiteral("changed");
        // In these rows the quantity moves by one whatever the size of delta. For example, 3 with
        // -5 gives 2, and a zero delta counts as a decrease. A step down from 1 or below is
        // ignored rather than clamped.
        QTest::newRow("minus at 1") << 1.0 << -1.0 << -1.0 << QStringLiteral("ignored") << 1.0;
        QTest::newRow("minus below 1") << 0.5 << -1.0 << -1.0 << QStringLiteral("ignored") << 0.5;
        QTest::newRow("zero delta") << 3.0 << 0.0 << -1.0 << changed << 2.0;
        QTest::newRow("minus") << 3.0 << -5.0 << -1.0 << changed << 2.0;
        // A step that would pass a known stock is blocked and leaves the quantity as it was; 0.5
        // of a weighed item plus 1 would exceed a stock of 1.
        QTest::newRow("plus at stock") << 5.0 << 1.0 << 5.0 << QStringLiteral("blocked-stock") << 5.0;
        QTest::newRow("plus past weighed stock") << 0.5 << 1.0 << 1.0 << QStringLiteral("blocked-stock") << 0.5;
        QTest::newRow("plus within stock") << 4.0 << 3.0 << 5.0 << changed << 5.0;
        QTest::newRow("plus, untracked") << 5.0 << 1.0 << -1.0 << changed << 6.0;
    }

    void quantityDelta()
    {
        QFETCH(double, quantity);
        QFETCH(double, delta);
        QFETCH(double, available);
        QFETCH(QString, result);
        QFETCH(double, next);

        // Any negative value becomes nullopt, so a real stock of 0 can still be written as 0.
        const std::optional<double> stock = available < 0 ? std::nullopt : std::optional<double>(available);
        const QuantityStep step = applyQuantityDelta(quantity, delta, stock);
        QCOMPARE(step.result, result);
        QCOMPARE(step.quantity, next);
    }

    // In every row the first preset is the total itself under the exact label, followed by rounder
    // amounts above it. Totals of 2000 and 5000 get no extra amounts, and a negative or NaN total
    // is treated as 0.
    void cashPresets_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QStringList>("labels");

        const QString exact = QStringLiteral("Montant exact");
        // Round amounts read as every amount of the till, in French here: "2 500 DA", never
        // "2,500", which a French reader takes for two and a half.
        const auto shown = [](const char* figure) {
            // Grouping spaces become U+202F and a U+00A0 precedes DA, so the expected labels match
            // the formatted ones character for character.
            return QString::fromLatin1(figure).replace(u' ', QChar(0x202F)) + QChar(0x00A0) + QStringLiteral("DA");
        };
        QTest::newRow("450") << 450.0 << QList<double> { 450, 500, 1000, 2000 }
                             << QStringList { exact, shown("500"), shown("1 000"), shown("2 000") };
        QTest::newRow("2500") << 2500.0 << QList<double> { 2500, 3000, 4000 }
                              << QStringList { exact, shown("3 000"), shown("4 000") };
        QTest::newRow("just above 2000") << 2000.5 << QList<double> { 2000.5, 2500, 3000, 4000 }
                                         << QStringList { exact, shown("2 500"), shown("3 000"), shown("4 000") };
        QTest::newRow("2000 uses the small notes") << 2000.0 << QList<double> { 2000 } << QStringList { exact };
        QTest::newRow("100 counts itself among three")
            << 100.0 << QList<double> { 100, 200, 500 } << QStringList { exact, shown("200"), shown("500") };
        QTest::newRow("above every note") << 5000.0 << QList<double> { 5000 } << QStringList { exact };
        QTest::newRow("negative") << -3.0 << QList<double> { 0, 100, 200, 500 }
                                  << QStringList { exact, shown("100"), shown("200"), shown("500") };
        QTest::newRow("not finite") << std::nan("") << QList<double> { 0, 100, 200, 500 }
                                    << QStringList { exact, shown("100"), shown("200"), shown("500") };
    }

    void cashPresets()
    {
        QFETCH(double, total);
        QFETCH(QList<double>, amounts);
        QFETCH(QStringList, labels);

        const QList<CashPreset> presets = cashPresetsForTotal(total, QStringLiteral("Montant exact"));
        QList<double> gotAmounts;
        QStringList gotLabels;
        for (const CashPreset& preset : presets) {
            gotAmounts.append(preset.amount);
            gotLabels.append(preset.label);
        }
        QCOMPARE(gotAmounts, amounts);
        QCOMPARE(gotLabels, labels);
    }

    void manualProduct_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("sellingPrice");
        QTest::addColumn<double>("costPrice");

        // A blank or empty cost reads as 0 and is accepted. The price must be above 0 and at most
        // 1e9, and a given cost must be a number from 0 up to its own limit.
        QTest::newRow("price and empty cost") << QStringLiteral("12,5") << QString() << true << 12.5 << 0.0;
        QTest::newRow("blank cost") << QStringLiteral("12") << QStringLiteral("  ") << true << 12.0 << 0.0;
        QTest::newRow("cost with comma") << QStringLiteral("100") << QStringLiteral("50,25") << true << 100.0 << 50.25;
        QTest::newRow("cost zero") << QStringLiteral("100") << QStringLiteral("0") << true << 100.0 << 0.0;
        QTest::newRow("price at limit") << QStringLiteral("1000000000") << QString() << true << 1e9 << 0.0;
        QTest::newRow("price zero") << QStringLiteral("0") << QString() << false << 0.0 << 0.0;
        QTest::newRow("price empty") << QString() << QString() << false << 0.0 << 0.0;
        QTest::newRow("price negative") << QStringLiteral("-4") << QString() << false << 0.0 << 0.0;
        QTest::newRow("price text") << QStringLiteral("abc") << QString() << false << 0.0 << 0.0;
        QTest::newRow("price above limit") << QStringLiteral("1000000001") << QString() << false << 0.0 << 0.0;
        QTest::newRow("cost negative") << QStringLiteral("100") << QStringLiteral("-1") << false << 0.0 << 0.0;
        QTest::newRow("cost text") << QStringLiteral("100") << QStringLiteral("abc") << false << 0.0 << 0.0;
        QTest::newRow("cost above limit") << QStringLiteral("100") << QStringLiteral("2e9") << false << 0.0 << 0.0;
    }

    void manualProduct()
    {
        QFETCH(QString, price);
        QFETCH(QString, cost);
        QFETCH(bool, accepted);
        QFETCH(double, sellingPrice);
        QFETCH(double, costPrice);

        const std::optional<QJsonObject> input = manualProductInput(QStringLiteral("Pain"), price, cost);
        QCOMPARE(input.has_value(), accepted);
        if (!accepted)
            return;
        // Besides the two prices, every accepted product gets the same fixed fields: missing cost
        // allowed, untracked stock of 0 with no alert, and unit piece. QJsonObject comparison
        // covers the whole object, so an extra or missing key fails the row.
        const QJsonObject expected { { QStringLiteral("name"), QStringLiteral("Pain") },
            { QStringLiteral("selling_price"), sellingPrice }, { QStringLiteral("cost_price"), costPrice },
            { QStringLiteral("allow_missing_cost"), true }, { QStringLiteral("stock_quantity"), 0 },
            { QStringLiteral("stock_tracked"), false }, { QStringLiteral("min_stock_alert"), 0 },
            { QStringLiteral("unit"), QStringLiteral("piece") } };
        QCOMPARE(*input, expected);
    }
};

QTEST_GUILESS_MAIN(TestTillInput)
#include "tst_till_input.moc"
