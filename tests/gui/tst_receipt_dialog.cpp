/*
 * Checks that the receipt dialog keeps its action buttons inside the modal box and lets only the
 * item lines scroll, for short and long sales and two window sizes. It also checks that each line
 * reads as a quantity of pieces times the unit price in French. receiptOf builds the sale handed
 * to showReceipt, and inBox compares a widget's rectangle with boxGeometry.
 */
#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "shell/kit/Button.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/VerticalScrollArea.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// Builds a sale of `lines` identical lines, each 3 pieces at 100, so two lines make totals of 600.
ReceiptData receiptOf(int lines)
{
    ReceiptData receipt;
    receipt.saleId = QStringLiteral("1a2b3c4d-0000-4000-8000-000000000000");
    receipt.paymentMethod = QStringLiteral("CASH");
    receipt.date = 1700000000000;
    for (int i = 0; i < lines; ++i)
        receipt.items.append({ QStringLiteral("Produit %1").arg(i + 1), 3, 100, 0, QStringLiteral("piece") });
    // Totals match the lines: 300 per line, 3 × 100.
    receipt.totalAmount = receipt.netAmount = 300.0 * lines;
    // The customer pays 50 more than the net amount, which matches the change of 50.
    receipt.cashReceived = receipt.netAmount + 50;
    receipt.changeAmount = 50;
    return receipt;
}

// The widget's whole rectangle lies inside the modal's box, as the window shows it.
bool inBox(const ReceiptDialog* dialog, const QWidget* widget)
{
    // The widget's own rectangle is mapped into dialog coordinates, because boxGeometry is in the
    // dialog's coordinates.
    const QRect shown(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
    return widget->isVisible() && dialog->boxGeometry().contains(shown);
}

} // namespace

class TestReceiptDialog : public QObject
{
    Q_OBJECT

private slots:
    // French is set for the whole run, so the "pièces" text below matches.
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    // However long the sale, only its lines scroll: the totals and buttons stay in sight.
    void totalsAndButtonsStayInSight_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("linesScroll");
        QTest::newRow("short sale") << QSize(1280, 800) << 2 << false;
        QTest::newRow("long sale") << QSize(1280, 800) << 40 << true;
        QTest::newRow("long sale, small window") << QSize(1024, 640) << 40 << true;
    }

    void totalsAndButtonsStayInSight()
    {
        QFETCH(QSize, window);
        QFETCH(int, lines);
        QFETCH(bool, linesScroll);

        // The host window is shown and exposed before the dialog opens, so the dialog lays out
        // against a real window size.
        QWidget host;
        host.resize(window);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        ReceiptDialog dialog(&host);
        dialog.showReceipt(receiptOf(lines), QString(), QStringLiteral("Merci"));
        // Lets the pending layout run, so the sizes and scroll ranges read below are final.
        QCoreApplication::processEvents();

        // Each button's object name is the failure message, so a failure names the button that
        // fell outside the box.
        for (const QWidget* button : { static_cast<QWidget*>(dialog.newSaleButton()),
                 static_cast<QWidget*>(dialog.printButton()), static_cast<QWidget*>(dialog.copyButton()) })
            QVERIFY2(inBox(&dialog, button), qPrintable(button->objectName()));
        // Nothing but the lines scrolls.
        const auto* outer = dialog.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(outer);
        // A maximum of 0 means the outer area never scrolls, whatever the number of lines.
        QCOMPARE(outer->verticalScrollBar()->maximum(), 0);
        // Only the 40-line rows expect the lines area to scroll. Two lines must fit without
        // scrolling.
        QCOMPARE(dialog.linesScrollArea()->verticalScrollBar()->maximum() > 0, linesScroll);
        // The close button sits above the lines, clear of their scroll bar.
        const QRect close(dialog.closeButton()->mapTo(&dialog, QPoint(0, 0)), dialog.closeButton()->size());
        const QRect linesArea(dialog.linesScrollArea()->mapTo(&dialog, QPoint(0, 0)), dialog.linesScrollArea()->size());
        QVERIFY(!close.intersects(linesArea));
    }

    void receiptLineCountsItsPieces()
    {
        QWidget host;
        host.resize(1280, 800);
        ReceiptDialog dialog(&host);
        dialog.showReceipt(receiptOf(1), QString(), QString());
        QStringList texts;
        for (const QLabel* label : dialog.linesScrollArea()->findChildren<QLabel*>())
            texts << label->text();
        // On failure, every label text joined by '|' is printed, to show what the line actually
        // read.
        QVERIFY2(texts.contains(QStringLiteral("3 pièces × ") + formatCurrency(100)), qPrintable(texts.join(u'|')));
    }
};

QTEST_MAIN(TestReceiptDialog)
#include "tst_receipt_dialog.moc"
