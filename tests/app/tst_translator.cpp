/*
 * Checks translation. t() looks up a key in the current language and fills {name} placeholders
 * from a parameter map in one pass. setTranslationLanguage selects Arabic or French, falling back
 * to French for other codes, and getLocale reports ar-DZ or fr-DZ. An AppError keeps its key and
 * parameters: errorMessage renders it in whatever language is current, while the error's own
 * message stays in the language of its construction. errorMessage returns the given fallback for
 * anything that is not an AppError. init and cleanup put Arabic back because the language is
 * shared by the whole process.
 */
#include "app/AppError.h"
#include "app/CodeError.h"
#include "app/ErrorMessage.h"
#include "app/Translator.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QUnhandledException>
#include <QtConcurrentRun>

#include <stdexcept>

// Registers std::exception_ptr as a metatype so it can be used as a QTest data column.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts in Arabic; errorRaisedInArabicReadsInFrench checks for ar-DZ without
    // setting it.
    void init() { setTranslationLanguage(QStringLiteral("ar")); }
    // The language is process-wide: leave Arabic behind even when a check failed.
    void cleanup() { setTranslationLanguage(QStringLiteral("ar")); }

    void substitutesParameters_data();
    void substitutesParameters();
    void writesParameterValues_data();
    void writesParameterValues();
    void selectsLanguage_data();
    void selectsLanguage();
    void errorRaisedInArabicReadsInFrench();
    void errorMessageFallsBack_data();
    void errorMessageFallsBack();
};

void TestTranslator::substitutesParameters_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("expected");

    const QString fr = QStringLiteral("fr");
    const QString ar = QStringLiteral("ar");

    QTest::newRow("fr row 7") << fr << QStringLiteral("io.row") << QVariantMap { { QStringLiteral("row"), 7 } }
                              << QStringLiteral("Ligne 7");
    // With no parameters, the placeholder is left in the text as it is.
    QTest::newRow("fr row without params")
        << fr << QStringLiteral("io.row") << QVariantMap {} << QStringLiteral("Ligne {row}");
    QTest::newRow("ar row 7") << ar << QStringLiteral("io.row") << QVariantMap { { QStringLiteral("row"), 7 } }
                              << QStringLiteral("السطر 7");
    // value0 and value1 fill positional placeholders in order.
    QTest::newRow("fr two positional values")
        << fr << QStringLiteral("message301")
        << QVariantMap { { QStringLiteral("value0"), QStringLiteral("Lait") }, { QStringLiteral("value1"), 3 } }
        << QStringLiteral("Stock insuffisant pour « Lait » (disponible : 3)");
    QTest::newRow("ar two positional values")
        << ar << QStringLiteral("message301")
        << QVariantMap { { QStringLiteral("value0"), QStringLiteral("حليب") }, { QStringLiteral("value1"), 3 } }
        << QStringLiteral("الكمية المتاحة غير كافية لـ \"حليب\" (المتاح: 3)");
    QTest::newRow("ar three names") << ar << QStringLiteral("settlements.confirmWithdraw")
                                    << QVariantMap { { QStringLiteral("qty"), 2 },
                                           { QStringLiteral("product"), QStringLiteral("سكر") },
                                           { QStringLiteral("name"), QStringLiteral("كريم") } }
                                    << QStringLiteral("تأكيد سحب 2 من سكر لحساب كريم؟");
    // Only amount is given, so {name} stays literal.
    QTest::newRow("fr only one of two given")
        << fr << QStringLiteral("settlements.confirmDeduct")
        << QVariantMap { { QStringLiteral("amount"), QStringLiteral("500,00 DA") } }
        << QStringLiteral("Confirmer la déduction de 500,00 DA des dues de {name} ?");
    // A key "rows" does not match the placeholder {row}.
    QTest::newRow("fr unrelated param ignored")
        << fr << QStringLiteral("io.row") << QVariantMap { { QStringLiteral("rows"), 7 } }
        << QStringLiteral("Ligne {row}");
    // A value that looks like a placeholder is text, not a second round of substitution.
    QTest::newRow("fr value is not re-expanded")
        << fr << QStringLiteral("settlements.confirmDeduct")
        << QVariantMap { { QStringLiteral("amount"), QStringLiteral("{name}") },
               { QStringLiteral("name"), QStringLiteral("Ali") } }
        << QStringLiteral("Confirmer la déduction de {name} des dues de Ali ?");
    // Extra parameters on a text with no placeholder are ignored.
    QTest::newRow("fr text without placeholder")
        << fr << QStringLiteral("message255") << QVariantMap { { QStringLiteral("value0"), 1 } }
        << QStringLiteral("Le panier est vide");
    QTest::newRow("ar text without placeholder")
        << ar << QStringLiteral("message255") << QVariantMap {} << QStringLiteral("السلة فارغة");
    // An unknown key returns the key itself as the text.
    QTest::newRow("missing key shows itself")
        << fr << QStringLiteral("no.such.key") << QVariantMap {} << QStringLiteral("no.such.key");
}

void TestTranslator::substitutesParameters()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QVariantMap, params);
    QFETCH(QString, expected);

    // The language is set per row; cleanup restores Arabic afterwards.
    setTranslationLanguage(language);
    QCOMPARE(t(key, params), expected);
}

void TestTranslator::writesParameterValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("int") << QVariant(7) << QStringLiteral("Ligne 7");
    // A whole double is written as 7, with no ".0".
    QTest::newRow("whole double") << QVariant(7.0) << QStringLiteral("Ligne 7");
    QTest::newRow("fraction") << QVariant(2.5) << QStringLiteral("Ligne 2.5");
    // No thousands separator is inserted, even in French.
    QTest::newRow("thousands, no grouping") << QVariant(1250.0) << QStringLiteral("Ligne 1250");
    QTest::newRow("long long") << QVariant(qlonglong(1250)) << QStringLiteral("Ligne 1250");
    QTest::newRow("negative fraction") << QVariant(-0.75) << QStringLiteral("Ligne -0.75");
    // Doubles are written in the shortest form that reads back to the same value, so the binary
    // rounding of 0.1 + 0.2 shows in 17 significant digits.
    QTest::newRow("shortest form of 0.1+0.2") << QVariant(0.1 + 0.2) << QStringLiteral("Ligne 0.30000000000000004");
    QTest::newRow("string") << QVariant(QStringLiteral("12")) << QStringLiteral("Ligne 12");
    // Null and invalid values do not substitute, so the placeholder stays.
    QTest::newRow("null") << QVariant::fromValue(nullptr) << QStringLiteral("Ligne {row}");
    QTest::newRow("invalid") << QVariant() << QStringLiteral("Ligne {row}");
}

void TestTranslator::writesParameterValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    setTranslationLanguage(QStringLiteral("fr"));
    QCOMPARE(t(QStringLiteral("io.row"), { { QStringLiteral("row"), value } }), expected);
}

void TestTranslator::selectsLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancelText");

    QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("ar-DZ") << QStringLiteral("إلغاء");
    QTest::newRow("fr") << QStringLiteral("fr") << QStringLiteral("fr-DZ") << QStringLiteral("Annuler");
    // An unknown code or an empty one selects French.
    QTest::newRow("unknown xx") << QStringLiteral("xx") << QStringLiteral("fr-DZ") << QStringLiteral("Annuler");
    QTest::newRow("empty") << QString() << QStringLiteral("fr-DZ") << QStringLiteral("Annuler");
}

void TestTranslator::selectsLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, locale);
    QFETCH(QString, cancelText);

    // Start from the other language so that a call that changes nothing is caught.
    setTranslationLanguage(locale == QStringLiteral("ar-DZ") ? QStringLiteral("fr") : QStringLiteral("ar"));
    setTranslationLanguage(code);
    QCOMPARE(getLocale(), locale);
    // message044 is read in the language just selected.
    QCOMPARE(t(QStringLiteral("message044")), cancelText);
}

void TestTranslator::errorRaisedInArabicReadsInFrench()
{
    const QVariantMap params { { QStringLiteral("value0"), 4 } };
    const QString arabic = QStringLiteral("الكمية المتاحة غير كافية (المتاح: 4)");
    const QString french = QStringLiteral("Stock insuffisant (disponible : 4)");

    QCOMPARE(getLocale(), QStringLiteral("ar-DZ"));
    const AppError error(QStringLiteral("message300"), params);
    // message() renders in the language current when the error is built.
    QCOMPARE(error.message(), arabic);

    // The same failure after crossing a thread boundary, as screens receive it from a QFuture.
    const std::exception_ptr fromFuture = failureOf(
        [&] { awaitResult(QtConcurrent::run([&] { throw AppError(QStringLiteral("message300"), params); })); });
    // The error thrown inside QtConcurrent::run and rethrown on the test thread still carries its
    // key.
    QCOMPARE(failureKey(fromFuture), QStringLiteral("message300"));

    setTranslationLanguage(QStringLiteral("fr"));
    QCOMPARE(getLocale(), QStringLiteral("fr-DZ"));
    // errorMessage renders from the key and parameters in the current language, now French, for
    // the original error and for the one that crossed threads alike.
    QCOMPARE(errorMessage(std::make_exception_ptr(error), QStringLiteral("fallback")), french);
    QCOMPARE(errorMessage(fromFuture, QStringLiteral("fallback")), french);
    // The error's own message() and what() keep the Arabic text from construction.
    QCOMPARE(error.message(), arabic);
    QCOMPARE(QString::fromUtf8(error.what()), arabic);

    setTranslationLanguage(QStringLiteral("ar"));
    QCOMPARE(errorMessage(std::make_exception_ptr(error), QStringLiteral("fallback")), arabic);
}

void TestTranslator::errorMessageFallsBack_data()
{
    QTest::addColumn<std::exception_ptr>("failure");

    QTest::newRow("runtime_error") << std::make_exception_ptr(std::runtime_error("disk full"));
    // A CodeError is not an AppError, so it also gets the fallback.
    QTest::newRow("CodeError") << std::make_exception_ptr(CodeError(QStringLiteral("cash.invalid")));
    // A std::runtime_error wrapped in QUnhandledException also yields the fallback rather than its
    // own text.
    QTest::newRow("wrapped runtime_error")
        << std::make_exception_ptr(QUnhandledException(std::make_exception_ptr(std::runtime_error("boom"))));
    QTest::newRow("non-std throw") << std::make_exception_ptr(42);
    // An empty exception_ptr also yields the fallback.
    QTest::newRow("no failure") << std::exception_ptr();
}

void TestTranslator::errorMessageFallsBack()
{
    QFETCH(std::exception_ptr, failure);

    setTranslationLanguage(QStringLiteral("fr"));
    QCOMPARE(
        errorMessage(failure, QStringLiteral("Une erreur est survenue")), QStringLiteral("Une erreur est survenue"));
}

QTEST_GUILESS_MAIN(TestTranslator)
#include "tst_translator.moc"
