#include "features/pos/services/ScannerBurstDetector.h"

#include <QtTest>

#include <optional>

// One key of a sequence: its text ("\n" for Enter, "" for any other key) and its time.
struct Press
{
    QString text;
    qint64 at;
};
Q_DECLARE_METATYPE(QList<Press>)

class TestScannerBurst : public QObject
{
    Q_OBJECT

private slots:
    void tellsAScannerFromAPerson_data()
    {
        QTest::addColumn<QList<Press>>("presses");
        QTest::addColumn<QString>("code"); // empty: the Enter is a person's

        const auto keys = [](const QString& text, qint64 from, qint64 step) {
            QList<Press> presses;
            for (qsizetype i = 0; i < text.size(); ++i)
                presses.append({ text.mid(i, 1), from + i * step });
            presses.append({ QStringLiteral("\n"), from + text.size() * step });
            return presses;
        };
        QTest::newRow("a scanner") << keys(QStringLiteral("6130001471302"), 1000, 4) << QStringLiteral("6130001471302");
        QTest::newRow("all at once") << keys(QStringLiteral("613ABC001"), 1000, 0) << QStringLiteral("613ABC001");
        QTest::newRow("at the slowest scanner pace")
            << keys(QStringLiteral("613000"), 1000, 50) << QStringLiteral("613000");
        QTest::newRow("a person typing an amount") << keys(QStringLiteral("2000"), 1000, 150) << QString();
        QTest::newRow("a fast person, still slower") << keys(QStringLiteral("1500000"), 1000, 51) << QString();
        QTest::newRow("too short for a code") << keys(QStringLiteral("12345"), 1000, 2) << QString();

        // A person's digits before a scan are not part of the code.
        QList<Press> typedThenScanned { { QStringLiteral("5"), 0 }, { QStringLiteral("0"), 300 } };
        typedThenScanned.append(keys(QStringLiteral("6130001"), 900, 3));
        QTest::newRow("typed then scanned") << typedThenScanned << QStringLiteral("6130001");

        // The Enter a person presses after the code finished is theirs.
        QList<Press> lateEnter = keys(QStringLiteral("6130001"), 0, 3);
        lateEnter.last().at += 400;
        QTest::newRow("Enter long after") << lateEnter << QString();

        // A key that is no character (Backspace, an arrow) breaks the run.
        QList<Press> broken = keys(QStringLiteral("613000"), 0, 3);
        broken.insert(3, { QString(), 9 });
        QTest::newRow("broken by another key") << broken << QString();
    }

    void tellsAScannerFromAPerson()
    {
        QFETCH(QList<Press>, presses);
        QFETCH(QString, code);

        ScannerBurstDetector burst;
        std::optional<QString> scanned;
        for (const Press& press : presses) {
            if (press.text == QLatin1String("\n"))
                scanned = burst.enter(press.at);
            else if (press.text.isEmpty())
                burst.reset();
            else
                burst.typed(press.text, press.at);
        }
        QCOMPARE(scanned.value_or(QString()), code);
        QVERIFY(burst.run().isEmpty()); // Enter ends the run either way
    }

    void aSecondScanStartsAfresh()
    {
        ScannerBurstDetector burst;
        for (QChar c : QStringLiteral("613000"))
            burst.typed(c, 10);
        QCOMPARE(burst.enter(10), std::optional<QString>(QStringLiteral("613000")));
        QVERIFY(burst.typed(QStringLiteral("7"), 12)); // a new run, right after
        for (QChar c : QStringLiteral("77777"))
            QVERIFY(!burst.typed(c, 13));
        QCOMPARE(burst.enter(14), std::optional<QString>(QStringLiteral("777777")));
    }
};

QTEST_MAIN(TestScannerBurst)
#include "tst_scanner_burst.moc"
