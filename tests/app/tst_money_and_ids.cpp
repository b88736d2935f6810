/*
 * Pins the money conversion and rounding helpers and the UUID generator to exact results. The rows
 * cover binary floating-point edge cases where naive rounding differs and values that must be
 * refused with the cash.invalid failure code. A batch of ids is checked for format and
 * distinctness.
 */
#include "app/CodeError.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <limits>

class TestMoneyAndIds : public QObject
{
    Q_OBJECT

private slots:
    void toMinorRounding_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("minor");
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << qint64(30);
        // Halves round toward positive infinity: 12.5 minor units become 13, and -12.5 become -12,
        // not -13.
        QTest::newRow("0.125 half up") << 0.125 << qint64(13);
        QTest::newRow("-0.125 half up") << -0.125 << qint64(-12);
        // 1.005 is held slightly below 1.005 in binary, so its hundredfold falls under 100.5 and
        // rounds to 100.
        QTest::newRow("1.005 below half") << 1.005 << qint64(100);
        QTest::newRow("negative") << -19.99 << qint64(-1999);
        QTest::newRow("large") << 123456789.01 << qint64(12345678901);
        QTest::newRow("zero") << 0.0 << qint64(0);
    }

    void toMinorRounding()
    {
        QFETCH(double, amount);
        QFETCH(qint64, minor);
        QCOMPARE(toMinor(amount), minor);
    }

    void toMinorRefusesNonFiniteAndUnsafe_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
        // 1e14 is 1e16 minor units, beyond 2^53, past which a double can't represent every
        // integer.
        QTest::newRow("beyond safe") << 1e14;
    }

    void toMinorRefusesNonFiniteAndUnsafe()
    {
        QFETCH(double, amount);
        QCOMPARE(failureCode(failureOf([&] { toMinor(amount); })), QStringLiteral("cash.invalid"));
    }

    void jsRoundMatchesMathRound_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("2.5") << 2.5 << 3.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("-2.6") << -2.6 << -3.0;
        // This is the largest double below 0.5. Adding 0.5 to it rounds to 1.0 in double
        // arithmetic, so floor(x + 0.5) would give 1 instead of 0.
        QTest::newRow("just below half") << 0.49999999999999994 << 0.0;
        // Between 2^52 and 2^53 doubles are whole numbers spaced 1 apart, so the value must come
        // back unchanged.
        QTest::newRow("2^52+1") << 4503599627370497.0 << 4503599627370497.0;
    }

    void jsRoundMatchesMathRound()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(jsRound(value), rounded);
    }

    void roundMoneyFollowsBinaryHundredfold()
    {
        QCOMPARE(roundMoney(1.255), 1.25); // 125.49999... in binary
        QCOMPARE(roundMoney(2.675), 2.68); // 267.5 exactly
        QCOMPARE(roundMoney(0.125), 0.13);
        QCOMPARE(roundMoney(-0.125), -0.12);
    }

    void uuidIsLowerCaseVersion4()
    {
        // Requires version digit 4, a variant digit of 8, 9, a or b, and lower-case hex only.
        static const QRegularExpression pattern(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = generateUUID();
            QVERIFY2(pattern.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // All 200 ids must be distinct, since any repeat would shrink the set.
        QCOMPARE(seen.size(), 200);
    }
};

QTEST_GUILESS_MAIN(TestMoneyAndIds)
#include "tst_money_and_ids.moc"
