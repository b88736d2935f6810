/*
 * Checks that a stock movement card shows a system-written note in the reader's current language,
 * while the stored movement keeps the note exactly as written, and that a movement without a note
 * shows no note text. Each data row sets the reader's language, builds a SALE movement carrying
 * the stored note, and compares the card's note text with the translated label, one space and the
 * expected wording.
 */
#include "app/Translator.h"
#include "features/inventory/ui/StockMovementCard.h"

#include <QtTest>

class TestStockMovementNote : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so a language set by one data row does not carry into the
    // next test.
    void cleanup() { setTranslationLanguage(QStringLiteral("ar")); }

    // The note was written in `stored`'s language; the reader reads the history in `reader`.
    void systemNotesReadInTheReadersLanguage_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        const QString ar = QStringLiteral("ar");
        const QString fr = QStringLiteral("fr");
        QTest::newRow("sale written in French, read in Arabic")
            << ar << QStringLiteral("Vente") << QStringLiteral("بيع");
        QTest::newRow("sale written in Arabic, read in French")
            << fr << QStringLiteral("بيع") << QStringLiteral("Vente");
        QTest::newRow("sale in the reader's language") << fr << QStringLiteral("Vente") << QStringLiteral("Vente");
        QTest::newRow("deleted sale, straight apostrophe")
            << ar << QStringLiteral("Suppression d'une vente") << QStringLiteral("حذف عملية بيع");
        // The same French note spelled with U+2019 instead of the ASCII apostrophe is expected to
        // map to the same Arabic wording.
        QTest::newRow("deleted sale, typographic apostrophe")
            << ar << QStringLiteral("Suppression d\u2019une vente") << QStringLiteral("حذف عملية بيع");
        // A note that matches no known system wording is expected to pass through unchanged, even
        // when the reader's language differs from the note's.
        QTest::newRow("a person's note stays as written")
            << ar << QStringLiteral("Vente au marché") << QStringLiteral("Vente au marché");
    }

    void systemNotesReadInTheReadersLanguage()
    {
        QFETCH(QString, reader);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        setTranslationLanguage(reader);
        const QJsonObject movement { { QStringLiteral("id"), QStringLiteral("m1") },
            { QStringLiteral("product_id"), QStringLiteral("p1") },
            { QStringLiteral("change_type"), QStringLiteral("SALE") }, { QStringLiteral("quantity_change"), -1 },
            { QStringLiteral("previous_stock"), 5 }, { QStringLiteral("new_stock"), 4 },
            { QStringLiteral("note"), stored }, { QStringLiteral("created_at"), 1700000000000.0 } };
        StockMovementCard card(movement);
        // The label under key message116 is looked up after setTranslationLanguage, so both sides
        // of the comparison use the reader's language.
        QCOMPARE(card.noteText(), t(QStringLiteral("message116")) + u' ' + shown);
        // The record keeps the note as it was written.
        QCOMPARE(card.movement().value(QStringLiteral("note")).toString(), stored);
    }

    void noNoteShowsNothing()
    {
        // Only change_type is given; with no note field the card is expected to return a null
        // QString, with no label prefix.
        StockMovementCard card(QJsonObject { { QStringLiteral("change_type"), QStringLiteral("SALE") } });
        QCOMPARE(card.noteText(), QString());
    }
};

QTEST_MAIN(TestStockMovementNote)
#include "tst_stock_movement_note.moc"
