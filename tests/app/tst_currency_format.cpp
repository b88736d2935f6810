/*
 * Qt Test cases for money, quantity and phone formatting in French and Arabic. Language and
 * currency display are process-wide settings that tests change. cleanup restores Arabic and the
 * short Latin DZD display after each test function, so no test inherits another's choices.
 * Expected texts are built from named invisible characters (no-break spaces, Unicode directional
 * isolates and marks) so exact strings can be compared. formatsAmounts also checks that no plain
 * space and no non-Latin digit appears.
 */
#include "app/CurrencyFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"

#include <QtTest>

namespace {

const QString nbsp = QStringLiteral("\u00A0"); // between amount and symbol, number and unit
const QString narrow = QStringLiteral("\u202F"); // French thousands
// Left-to-right isolate, right-to-left isolate and pop directional isolate: the expected texts use
// them to wrap numbers so their order holds inside right-to-left text.
const QString lri = QStringLiteral("\u2066");
const QString rli = QStringLiteral("\u2067");
const QString pdi = QStringLiteral("\u2069");
const QString lrm = QStringLiteral("\u200E"); // ahead of the minus in Arabic
// The Latin and Arabic short symbols of DZD, the same ones the picksDisplaySymbol rows expect.
const QString da = QStringLiteral("DA");
const QString dj = QStringLiteral("دج");

// QChar::isDigit is true for any decimal digit, Arabic-Indic ones included, so any digit outside 0
// to 9 is caught.
bool hasNonLatinDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && (c < u'0' || c > u'9'); });
}

} // namespace

class TestCurrencyFormat : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, putting the global language and currency display back to
    // known values.
    void cleanup()
    {
        setTranslationLanguage(QStringLiteral("ar"));
        setCurrencyDisplay(QStringLiteral("DZD"), QStringLiteral("short"), QStringLiteral("latin"));
    }

    void listsCurrenciesInOrder()
    {
        QStringList codes;
        for (const CurrencyEntry& entry : supportedCurrencies())
            codes << entry.code;
        QCOMPARE(codes,
            QStringList({ QStringLiteral("DZD"), QStringLiteral("EGP"), QStringLiteral("SAR"), QStringLiteral("SDG"),
                QStringLiteral("TND"), QStringLiteral("MAD"), QStringLiteral("LYD"), QStringLiteral("MRU") }));
        // An unknown code resolves to the DZD entry instead of failing.
        QCOMPARE(getCurrencyEntry(QStringLiteral("XYZ")).code, QStringLiteral("DZD"));
        QCOMPARE(getCurrencyEntry(QStringLiteral("MRU")).countryFrench, QStringLiteral("Mauritanie"));
        QVERIFY(isSupportedCurrency(QStringLiteral("LYD")));
        QVERIFY(!isSupportedCurrency(QStringLiteral("EUR")));
    }

    void picksDisplaySymbol_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");

        QTest::newRow("DZD latin") << QStringLiteral("DZD") << QStringLiteral("short") << QStringLiteral("latin")
                                   << QStringLiteral("DA");
        QTest::newRow("DZD arabic") << QStringLiteral("DZD") << QStringLiteral("short") << QStringLiteral("arabic")
                                    << QStringLiteral("دج");
        QTest::newRow("TND arabic") << QStringLiteral("TND") << QStringLiteral("short") << QStringLiteral("arabic")
                                    << QStringLiteral("د.ت");
        QTest::newRow("MRU latin") << QStringLiteral("MRU") << QStringLiteral("short") << QStringLiteral("latin")
                                   << QStringLiteral("UM");
        QTest::newRow("iso ignores script")
            << QStringLiteral("MAD") << QStringLiteral("iso") << QStringLiteral("arabic") << QStringLiteral("MAD");
        QTest::newRow("unknown falls back to DZD")
            << QStringLiteral("EUR") << QStringLiteral("short") << QStringLiteral("latin") << QStringLiteral("DA");
    }

    void picksDisplaySymbol()
    {
        QFETCH(QString, code);
        QFETCH(QString, type);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QCOMPARE(getDisplaySymbol(code, type, script), expected);
    }

    void displaySettingKeepsPreviousOnRejection()
    {
        // The lowercase code is accepted, so matching ignores case.
        setCurrencyDisplay(QStringLiteral("mad"), QStringLiteral("short"), QStringLiteral("arabic"));
        QCOMPARE(currentCurrencySymbol(), QStringLiteral("د.م"));

        // Surrounding spaces are trimmed, and EUR is taken even though isSupportedCurrency refuses
        // it. The iso type shows the code itself, while the unknown script cyrillic is refused and
        // arabic stays.
        setCurrencyDisplay(QStringLiteral("  eur "), QStringLiteral("iso"), QStringLiteral("cyrillic"));
        QCOMPARE(currentCurrencySymbol(), QStringLiteral("EUR"));

        // EURO is refused and the empty script leaves arabic in place, so the symbol still reads
        // EUR.
        setCurrencyDisplay(QStringLiteral("EURO"), QStringLiteral("long"), QString());
        QCOMPARE(currentCurrencySymbol(), QStringLiteral("EUR"));

        // Code EUR and script arabic survived; short symbols of an unknown code are the DZD ones.
        setCurrencyDisplay(QStringLiteral("D1"), QStringLiteral("short"), QString());
        QCOMPARE(currentCurrencySymbol(), QStringLiteral("دج"));

        // The trailing space is trimmed and tnd accepted. The bad type and script are refused,
        // which leaves short and arabic from before.
        setCurrencyDisplay(QStringLiteral("tnd "), QStringLiteral("bad"), QStringLiteral("bad"));
        QCOMPARE(currentCurrencySymbol(), QStringLiteral("د.ت"));
    }

    void formatsAmounts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("expected");

        const QString fr = QStringLiteral("fr");
        const QString ar = QStringLiteral("ar");
        // French groups thousands with a narrow no-break space, uses a comma for decimals and puts
        // a no-break space before the symbol.
        QTest::newRow("fr whole") << fr << 1250.0 << da
                                  << QStringLiteral("1") + narrow + QStringLiteral("250") + nbsp + da;
        QTest::newRow("fr one decimal") << fr << 12.5 << da << QStringLiteral("12,5") + nbsp + da;
        // 0.125 rounds half up to 0,13. 1.005 is stored just below that value, so it gives 1 and
        // not 1,01, and a whole result drops its decimals.
        QTest::newRow("fr half up") << fr << 0.125 << da << QStringLiteral("0,13") + nbsp + da;
        QTest::newRow("fr 1.005 stays 1") << fr << 1.005 << da << QStringLiteral("1") + nbsp + da;
        QTest::newRow("fr millions") << fr << 1234567.891 << da
                                     << QStringLiteral("1") + narrow + QStringLiteral("234") + narrow
                + QStringLiteral("567,89") + nbsp + da;
        QTest::newRow("fr negative") << fr << -1250.5 << da
                                     << QStringLiteral("-1") + narrow + QStringLiteral("250,5") + nbsp + da;
        // Negative zero prints with no minus sign.
        QTest::newRow("fr negative zero") << fr << -0.0 << da << QStringLiteral("0") + nbsp + da;
        QTest::newRow("fr arabic symbol") << fr << 99.0 << dj << QStringLiteral("99") + nbsp + dj;
        // Arabic groups with a dot and uses a comma for decimals. The whole amount and symbol sit
        // inside a left-to-right isolate.
        QTest::newRow("ar whole") << ar << 1250.0 << dj << lri + QStringLiteral("1.250") + nbsp + dj + pdi;
        QTest::newRow("ar decimals") << ar << 1250.75 << dj << lri + QStringLiteral("1.250,75") + nbsp + dj + pdi;
        QTest::newRow("ar latin symbol") << ar << 12.5 << da << lri + QStringLiteral("12,5") + nbsp + da + pdi;
        // A left-to-right mark precedes the minus inside the isolate.
        QTest::newRow("ar negative") << ar << -3.5 << dj << lri + lrm + QStringLiteral("-3,5") + nbsp + dj + pdi;
        // With an empty symbol, neither the no-break space nor a symbol is added, only the
        // isolate.
        QTest::newRow("ar no symbol") << ar << 7.0 << QString() << lri + QStringLiteral("7") + pdi;
    }

    void formatsAmounts()
    {
        QFETCH(QString, language);
        QFETCH(double, amount);
        QFETCH(QString, symbol);
        QFETCH(QString, expected);
        setTranslationLanguage(language);
        const QString text = formatCurrency(amount, symbol);
        QCOMPARE(text, expected);
        // Every row, whatever its language, must contain no ordinary space and no digit outside 0
        // to 9.
        QVERIFY(!text.contains(u' '));
        QVERIFY(!hasNonLatinDigit(text));
    }

    void usesCurrentDisplaySymbol()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        // With no symbol argument, formatCurrency uses the display in force: DA here, then the SAR
        // code once setCurrencyDisplay switches to iso.
        QCOMPARE(formatCurrency(5), QStringLiteral("5") + nbsp + da);
        setCurrencyDisplay(QStringLiteral("SAR"), QStringLiteral("iso"), QStringLiteral("latin"));
        QCOMPARE(formatCurrency(5), QStringLiteral("5") + nbsp + QStringLiteral("SAR"));
        // formatCompactCurrency picks up the new display too: 5000 becomes 5 k SAR, with no-break
        // spaces on both sides of the unit.
        QCOMPARE(formatCompactCurrency(5000),
            QStringLiteral("5") + nbsp + QStringLiteral("k") + nbsp + QStringLiteral("SAR"));
    }

    // Money and quantities share one decimal mark per language, so "1.234" never means a
    // thousand in one place and a kilo and a bit in another; signs stay ahead of the digits.
    void writesNumbersOneWayPerLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        const QString fr = QStringLiteral("fr");
        const QString ar = QStringLiteral("ar");
        const QString quantity = QStringLiteral("quantity");
        const QString money = QStringLiteral("money");
        const QString signedQuantity = QStringLiteral("signed quantity");
        const QString signedMoney = QStringLiteral("signed money");
        const QString editable = QStringLiteral("editable amount");
        // Each shared row is added once per language, with an "fr " or "ar " prefix on its name.
        // The expected text is identical for both languages.
        for (const QString& language : { fr, ar }) {
            const char* tag = language == fr ? "fr " : "ar ";
            const auto row
                = [tag](const char* name) -> QTestData& { return QTest::newRow((QByteArray(tag) + name).constData()); };
            row("kilos") << language << quantity << 1.234 << QStringLiteral("1,234");
            // Quantities and editable amounts never group thousands, in either language; the money
            // rows below do.
            row("many units, no grouping") << language << quantity << 1234.5 << QStringLiteral("1234,5");
            // Signed quantities are wrapped in a left-to-right isolate even in French. Positive
            // values get an explicit plus, and zero gets no sign.
            row("loss") << language << signedQuantity << -2.0 << lri + QStringLiteral("-2") + pdi;
            row("gain") << language << signedQuantity << 1.5 << lri + QStringLiteral("+1,5") + pdi;
            row("no change") << language << signedQuantity << 0.0 << lri + QStringLiteral("0") + pdi;
            row("typed amount") << language << editable << 1270.5 << QStringLiteral("1270,5");
            row("typed whole amount") << language << editable << 7455.0 << QStringLiteral("7455");
            // Editable amounts round to two decimals half up, as money does: 0.125 gives 0,13.
            row("typed cents") << language << editable << 0.125 << QStringLiteral("0,13");
        }
        QTest::newRow("fr money") << fr << money << 1348.08
                                  << QStringLiteral("1") + narrow + QStringLiteral("348,08") + nbsp + da;
        QTest::newRow("ar money") << ar << money << 1348.08 << lri + QStringLiteral("1.348,08") + nbsp + da + pdi;
        QTest::newRow("fr money out") << fr << signedMoney << -2.0 << lri + QStringLiteral("-2") + nbsp + da + pdi;
        // Arabic signed money nests isolates. The sign sits in an outer isolate and the amount
        // with its symbol in an inner one, closed by two PDIs. French signed money keeps a single
        // isolate.
        QTest::newRow("ar money out") << ar << signedMoney << -2.0
                                      << lri + QStringLiteral("-") + lri + QStringLiteral("2") + nbsp + da + pdi + pdi;
        QTest::newRow("ar money in") << ar << signedMoney << 1270.5
                                     << lri + QStringLiteral("+") + lri + QStringLiteral("1.270,5") + nbsp + da + pdi
                + pdi;
        // -0.001 rounds to zero at two decimals and so loses its minus.
        QTest::newRow("fr money rounding to nothing")
            << fr << signedMoney << -0.001 << lri + QStringLiteral("0") + nbsp + da + pdi;
    }

    void writesNumbersOneWayPerLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, expected);
        setTranslationLanguage(language);
        QString text;
        // kind picks the formatter; any other text, here only "editable amount", falls through to
        // formatEditableAmount.
        if (kind == QLatin1String("quantity"))
            text = formatQuantity(value);
        else if (kind == QLatin1String("money"))
            text = formatCurrency(value);
        else if (kind == QLatin1String("signed quantity"))
            text = formatSignedQuantity(value);
        else if (kind == QLatin1String("signed money"))
            text = formatSignedCurrency(value);
        else
            text = formatEditableAmount(value);
        QCOMPARE(text, expected);
    }

    void isolatesPhoneNumbers()
    {
        // Outer spaces are trimmed and inner ones kept, and the number is isolated left to right.
        // An empty text stays empty, with no isolate marks.
        QCOMPARE(formatPhone(QStringLiteral(" 0558 67 89 01 ")), lri + QStringLiteral("0558 67 89 01") + pdi);
        QCOMPARE(formatPhone(QString()), QString());
    }

    void formatsCompactAmounts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");

        const QString fr = QStringLiteral("fr");
        const QString ar = QStringLiteral("ar");
        // Compact French joins number, unit and symbol with no-break spaces. Arabic puts number
        // and unit in a right-to-left isolate, inside the outer left-to-right one, before the
        // symbol.
        const auto frUnit = [](const QString& number, const QString& unit) { return number + nbsp + unit + nbsp + da; };
        const auto arUnit = [](const QString& number, const QString& unit) {
            return lri + rli + number + nbsp + unit + pdi + nbsp + dj + pdi;
        };
        QTest::newRow("fr below a thousand") << fr << 999.0 << QStringLiteral("999") + nbsp + da;
        // Below a thousand, the compact form keeps one decimal: 12.34 gives 12,3.
        QTest::newRow("fr small with decimals") << fr << 12.34 << QStringLiteral("12,3") + nbsp + da;
        QTest::newRow("fr one thousand") << fr << 1000.0 << frUnit(QStringLiteral("1"), QStringLiteral("k"));
        // 1250 is 1.25 thousand, rounded half up to one decimal as 1,3 k. 1150 likewise gives 1,2
        // k, not 1,1.
        QTest::newRow("fr 1 250") << fr << 1250.0 << frUnit(QStringLiteral("1,3"), QStringLiteral("k"));
        QTest::newRow("fr 1 150 half up") << fr << 1150.0 << frUnit(QStringLiteral("1,2"), QStringLiteral("k"));
        // 999960 would round to 1000 k, so it moves up a unit and reads 1 M.
        QTest::newRow("fr 999 960 moves up") << fr << 999960.0 << frUnit(QStringLiteral("1"), QStringLiteral("M"));
        QTest::newRow("fr millions") << fr << 2500000.0 << frUnit(QStringLiteral("2,5"), QStringLiteral("M"));
        // French units run k, M, Md and Bn for thousands, millions, billions and trillions.
        QTest::newRow("fr billions") << fr << 3e9 << frUnit(QStringLiteral("3"), QStringLiteral("Md"));
        QTest::newRow("fr trillions") << fr << 1.5e12 << frUnit(QStringLiteral("1,5"), QStringLiteral("Bn"));
        QTest::newRow("fr negative") << fr << -1250.0 << frUnit(QStringLiteral("-1,3"), QStringLiteral("k"));
        QTest::newRow("fr zero") << fr << 0.0 << QStringLiteral("0") + nbsp + da;
        QTest::newRow("ar below a thousand") << ar << 500.0 << lri + QStringLiteral("500") + nbsp + dj + pdi;
        QTest::newRow("ar 1 250") << ar << 1250.0 << arUnit(QStringLiteral("1,3"), QStringLiteral("ألف"));
        QTest::newRow("ar millions") << ar << 2500000.0 << arUnit(QStringLiteral("2,5"), QStringLiteral("مليون"));
        QTest::newRow("ar billions") << ar << 4e9 << arUnit(QStringLiteral("4"), QStringLiteral("مليار"));
        // A negative Arabic compact amount gets the left-to-right mark ahead of its minus, inside
        // the inner isolate.
        QTest::newRow("ar negative") << ar << -1250.0 << arUnit(lrm + QStringLiteral("-1,3"), QStringLiteral("ألف"));
    }

    void formatsCompactAmounts()
    {
        QFETCH(QString, language);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        setTranslationLanguage(language);
        // The symbol is passed explicitly, Arabic for ar rows and Latin for fr rows, so the
        // current display plays no part.
        const QString symbol = language == QLatin1String("ar") ? dj : da;
        QCOMPARE(formatCompactCurrency(amount, symbol), expected);
    }
};

QTEST_GUILESS_MAIN(TestCurrencyFormat)
#include "tst_currency_format.moc"
