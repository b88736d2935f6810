/*
 * Prints receipt text to a PDF file through ReceiptPrinter's test hook. It checks that the `done`
 * callback comes later rather than inside the print call, and that long text runs over several
 * pages. printToPdf sets the target with setNextTarget before each print call, then spins the
 * event loop until the callback reports. pdfOf reads the file back.
 */
#include "shell/print/ReceiptPrinter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>

class TestReceiptPrinter : public QObject
{
    Q_OBJECT

private:
    // Prints through the test hook and answers what `done` reported, or nullopt if it never ran.
    static std::optional<bool> printToPdf(const QString& path, const QString& text, bool* calledAtOnce = nullptr)
    {
        // The parent widget only has to live through the wait below, because the callback may fire
        // while the event loop spins there.
        QWidget parent;
        std::optional<bool> result;
        ReceiptPrinter::setNextTarget(path);
        ReceiptPrinter::print(&parent, text, [&result](bool printed) { result = printed; });
        // Read straight after print returns: a value here would mean `done` ran during the call
        // itself.
        if (calledAtOnce)
            *calledAtOnce = result.has_value();
        // Spins the event loop for up to 5 seconds. If nothing is reported by then, the result is
        // nullopt, which the tests treat as failure.
        if (!QTest::qWaitFor([&result] { return result.has_value(); }, 5000))
            return std::nullopt;
        return result;
    }

    static QByteArray pdfOf(const QString& path)
    {
        QFile file(path);
        // An unreadable file gives an empty array, so the "%PDF" check fails instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void printsToPdfAndReportsLater()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
        // Starts at true so that the test fails unless the helper writes false.
        bool calledAtOnce = true;
        // The text mixes accented Latin, box-drawing characters and Arabic, so printing is tested
        // on more than ASCII.
        const QString text = QStringLiteral("TILLVANE POS\nFacture n° 1a2b3c4d\n──────────────────────────────\n"
                                            "- Café moulu 250 g × 2 = 840,00 DA\nمرحبا بكم");
        const std::optional<bool> printed = printToPdf(path, text, &calledAtOnce);
        QVERIFY(!calledAtOnce);
        QCOMPARE(printed, std::optional<bool>(true));
        const QByteArray pdf = pdfOf(path);
        QVERIFY(pdf.startsWith("%PDF"));
        // Set above a bare header, to show that content was written.
        QVERIFY(pdf.size() > 500);
    }

    void longReceiptsGoOnOverSeveralPages()
    {
        QTemporaryDir dir;
        const QString shortPath = dir.filePath(QStringLiteral("short.pdf"));
        const QString longPath = dir.filePath(QStringLiteral("long.pdf"));
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << QStringLiteral("- Article %1 × 1 = 100,00 DA").arg(i);
        // value_or(false) counts a callback that never came as a failed print.
        QVERIFY(printToPdf(shortPath, lines.mid(0, 3).join(u'\n')).value_or(false));
        QVERIFY(printToPdf(longPath, lines.join(u'\n')).value_or(false));
        // Page objects, not the page tree ("/Type /Pages").
        const auto pages = [](const QByteArray& pdf) { return pdf.count("/Type /Page") - pdf.count("/Type /Pages"); };
        const QByteArray shortPdf = pdfOf(shortPath);
        const QByteArray longPdf = pdfOf(longPath);
        QCOMPARE(pages(shortPdf), 1);
        // The failure message prints the page count that was found.
        QVERIFY2(pages(longPdf) > 1, QByteArray::number(pages(longPdf)));
    }
};

QTEST_MAIN(TestReceiptPrinter)
#include "tst_receipt_printer.moc"
