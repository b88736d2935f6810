/*
 * Tests how counted texts are chosen in French and Arabic. Translator::pluralForm maps a language
 * and an optional number to a plural category. t(), quantityWithUnit and formatQuantity then use
 * that category to build texts for quantities, items, products and other counts.
 * setTranslationLanguage changes a language shared by the whole process, so cleanup sets Arabic
 * back after every test function. Rows pair a language with numbers and the exact text expected.
 */
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/pos/services/UnitDisplay.h"

#include <QtTest>

#include <optional>

// Registers optional<double> so it can be used as a QTest data column.
Q_DECLARE_METATYPE(std::optional<double>)

class TestCountedTexts : public QObject
{
    Q_OBJECT

private slots:
    // Restores Arabic so that a language set by one test does not carry into the next.
    void cleanup() { setTranslationLanguage(QStringLiteral("ar")); }

    void pluralFormFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<double>>("number");
        QTest::addColumn<QString>("form");
        const QString ar = QStringLiteral("ar");
        const QString fr = QStringLiteral("fr");
        // French gives "one" for 0, 1 and 1.5, and "other" from 2 upward. Arabic gives zero for 0,
        // one for 1, two for 2, few for 3 to 10 and many for 11 to 99. For 100 and above Arabic
        // follows the remainder modulo 100: 103 gives few like 3 and 111 gives many like 11, while
        // 100 and 102 give other. A fraction or a missing number gives other.
        const struct
        {
            QString language;
            std::optional<double> number;
            const char* form;
        } cases[] = {
            { fr, 0.0, "one" },
            { fr, 1.0, "one" },
            { fr, 1.5, "one" },
            { fr, 2.0, "other" },
            { fr, 11.0, "other" },
            { ar, 0.0, "zero" },
            { ar, 1.0, "one" },
            { ar, 2.0, "two" },
            { ar, 3.0, "few" },
            { ar, 10.0, "few" },
            { ar, 11.0, "many" },
            { ar, 99.0, "many" },
            { ar, 100.0, "other" },
            { ar, 102.0, "other" },
            { ar, 103.0, "few" },
            { ar, 111.0, "many" },
            { ar, 1.5, "other" },
            { ar, std::nullopt, "other" },
        };
        for (const auto& c : cases) {
            // Row names read like "fr 1.5" or "ar none".
            QTest::addRow("%s %s", qPrintable(c.language), c.number ? qPrintable(QString::number(*c.number)) : "none")
                << c.language << c.number << QString::fromLatin1(c.form);
        }
    }

    void pluralFormFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<double>, number);
        QFETCH(QString, form);
        // Any language other than "ar" is treated as French.
        const Language lang = language == QLatin1String("ar") ? Language::Arabic : Language::French;
        QCOMPARE(Translator::pluralForm(lang, number), form);
    }

    // The receipt's quantity and the till's counts, in both languages.
    void countsReadNaturally_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("products");
        const QString ar = QStringLiteral("ar");
        const QString fr = QStringLiteral("fr");
        // French adds the plural ending from 2 upward.
        QTest::newRow("fr 1") << fr << 1.0 << QStringLiteral("1 pièce") << QStringLiteral("1 article")
                              << QStringLiteral("1 produit");
        QTest::newRow("fr 2") << fr << 2.0 << QStringLiteral("2 pièces") << QStringLiteral("2 articles")
                              << QStringLiteral("2 produits");
        QTest::newRow("fr 3") << fr << 3.0 << QStringLiteral("3 pièces") << QStringLiteral("3 articles")
                              << QStringLiteral("3 produits");
        QTest::newRow("fr 11") << fr << 11.0 << QStringLiteral("11 pièces") << QStringLiteral("11 articles")
                               << QStringLiteral("11 produits");
        // For 1 and 2 the Arabic texts carry no figure, because the word alone gives the count.
        // From 3 upward the figure is shown, and 11 and 100 take a different noun form from 3.
        QTest::newRow("ar 1") << ar << 1.0 << QStringLiteral("قطعة") << QStringLiteral("مادة واحدة")
                              << QStringLiteral("منتج واحد");
        QTest::newRow("ar 2") << ar << 2.0 << QStringLiteral("قطعتان") << QStringLiteral("مادتان")
                              << QStringLiteral("منتجان");
        QTest::newRow("ar 3") << ar << 3.0 << QStringLiteral("3 قطع") << QStringLiteral("3 مواد")
                              << QStringLiteral("3 منتجات");
        QTest::newRow("ar 11") << ar << 11.0 << QStringLiteral("11 قطعة") << QStringLiteral("11 مادة")
                               << QStringLiteral("11 منتجًا");
        QTest::newRow("ar 100") << ar << 100.0 << QStringLiteral("100 قطعة") << QStringLiteral("100 مادة")
                                << QStringLiteral("100 منتج");
    }

    void countsReadNaturally()
    {
        QFETCH(QString, language);
        QFETCH(double, quantity);
        QFETCH(QString, pieces);
        QFETCH(QString, items);
        QFETCH(QString, products);
        setTranslationLanguage(language);
        // The unit as stored may be in either language; the reader's plural shows.
        for (const QString& unit : { QStringLiteral("piece"), QStringLiteral("pièce"), QStringLiteral("حبة") })
            QCOMPARE(quantityWithUnit(quantity, unit), pieces);
        // count carries the displayed figure and n the raw quantity; both are passed to the item
        // text.
        const QString count = formatQuantity(quantity);
        QCOMPARE(t(QStringLiteral("pos.itemCount"),
                     { { QStringLiteral("count"), count }, { QStringLiteral("n"), quantity } }),
            items);
        // Only a whole count is passed here; int() truncates, which is exact for the whole
        // quantities in these rows.
        QCOMPARE(t(QStringLiteral("pos.productCount"), { { QStringLiteral("count"), int(quantity) } }), products);
    }

    // Texts elsewhere that were written for many only: the number picks the form.
    void countedTextsElsewhere_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const QString ar = QStringLiteral("ar");
        const QString fr = QStringLiteral("fr");
        const QString category = QStringLiteral("categories.productCount");
        const QString years = QStringLiteral("expiry.yearsCount");
        const QString held = QStringLiteral("heldbills.itemsCount");
        QTest::newRow("fr category 1") << fr << category << 1 << QStringLiteral("1 produit");
        // Zero takes the singular in French, as the plural form table above gives "one" for 0.
        QTest::newRow("fr category 0") << fr << category << 0 << QStringLiteral("0 produit");
        QTest::newRow("fr category 12") << fr << category << 12 << QStringLiteral("12 produits");
        QTest::newRow("ar category 2") << ar << category << 2 << QStringLiteral("منتجان");
        QTest::newRow("ar category 5") << ar << category << 5 << QStringLiteral("5 منتجات");
        QTest::newRow("fr one year") << fr << years << 1 << QStringLiteral("+1 an");
        QTest::newRow("fr two years") << fr << years << 2 << QStringLiteral("+2 ans");
        // The Arabic dual drops the figure but keeps the leading plus sign.
        QTest::newRow("ar two years") << ar << years << 2 << QStringLiteral("+ سنتان");
        QTest::newRow("ar held 11") << ar << held << 11 << QStringLiteral("11 مادة");
    }

    void countedTextsElsewhere()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(int, count);
        QFETCH(QString, expected);
        setTranslationLanguage(language);
        // Only the count is given, so the key's own text must pick its plural form from that
        // number.
        QCOMPARE(t(key, { { QStringLiteral("count"), count } }), expected);
    }

    void otherUnitsFollowTheFigure_data()
    {
        QTest::addColumn<QString>("language");
        // Each remaining check runs once per language.
        for (const char* language : { "ar", "fr" })
            QTest::newRow(language) << QString::fromLatin1(language);
    }

    void otherUnitsFollowTheFigure()
    {
        QFETCH(QString, language);
        setTranslationLanguage(language);
        const QString figure = formatQuantity(1.5);
        // A known unit such as kg is translated through its weight key and placed after the
        // figure.
        QCOMPARE(quantityWithUnit(1.5, QStringLiteral("kg")), figure + u' ' + t(QStringLiteral("weight.kg")));
        // A blank unit leaves the bare figure with no trailing space.
        QCOMPARE(quantityWithUnit(3, QStringLiteral("  ")), QStringLiteral("3"));
        // An unknown unit is passed through as written, unchanged in either language.
        QCOMPARE(quantityWithUnit(3, QStringLiteral("sachet")), QStringLiteral("3 sachet"));
        // A fraction of a piece in Arabic takes the general form with its figure.
        if (language == QLatin1String("ar"))
            QCOMPARE(quantityWithUnit(1.5, QStringLiteral("piece")), figure + QStringLiteral(" قطعة"));
        else
            QCOMPARE(quantityWithUnit(1.5, QStringLiteral("piece")), figure + QStringLiteral(" pièce"));
    }
};

QTEST_GUILESS_MAIN(TestCountedTexts)
#include "tst_counted_texts.moc"
