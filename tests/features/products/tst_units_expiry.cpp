/*
 * Data-driven Qt Test checks for the product unit helpers and the expiry-date helpers, with the
 * time zone fixed so that expected epoch values do not depend on the machine. Each _data slot
 * builds a table of named rows, and its paired slot fetches the columns and compares one helper's
 * result with them. Results are std::optional, and an empty optional is how a rejected input is
 * expected. The midnight helper computes expected timestamps in local time, which only works
 * because main sets TZ before anything reads the zone. expiring builds the product JSON shared by
 * the state and list tests.
 */
#include "features/products/services/Expiry.h"
#include "features/products/services/Units.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtTest>

#include <limits>

using OptionalNumber = std::optional<double>;
using OptionalMs = std::optional<qint64>;
// Registering the optional types is what lets QTest::addColumn and QFETCH use them as column
// types; the rows then compare whole optionals, with empty and engaged as distinct values.
Q_DECLARE_METATYPE(OptionalNumber)
Q_DECLARE_METATYPE(OptionalMs)

namespace {

// Expected expiry values are local-midnight epoch milliseconds, the same form parseExpiryInput and
// expiryAfterMonths are expected to return, so rows compare plain integers.
qint64 midnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

constexpr qint64 kHourMs = 3600000;
// Adding n * kDayMs to a local midnight gives the local midnight n days later only because the
// fixed zone keeps one offset all year; in a zone with daylight saving, some rows would be off by
// an hour.
constexpr qint64 kDayMs = 24 * kHourMs;

// reminder_days is inserted only when a reminder is passed, so the default Undefined leaves the
// key out entirely, while an explicit QJsonValue::Null stores a null; the state rows check that
// both read as 7 days.
QJsonObject expiring(const QString& id, const QJsonValue& expiry, const QJsonValue& reminder = QJsonValue::Undefined)
{
    QJsonObject product { { QStringLiteral("id"), id }, { QStringLiteral("expiry_date"), expiry } };
    if (!reminder.isUndefined())
        product.insert(QStringLiteral("reminder_days"), reminder);
    return product;
}

} // namespace

// QTest runs the private slots in declaration order, pairing each slot with its _data table, and
// runs initTestCase before all of them.
class TestUnitsExpiry : public QObject
{
    Q_OBJECT

private slots:
    // If this check fails, QTest runs no further test functions, so a TZ setting that did not take
    // effect stops the run instead of producing misleading date failures; 29 Feb 2024 at local
    // midnight must equal 23:00 UTC the day before, an offset of +1 hour.
    void initTestCase()
    {
        // Local midnight below is Algiers midnight: UTC+1 all year.
        QCOMPARE(midnight(2024, 2, 29), QDateTime(QDate(2024, 2, 28), QTime(23, 0), Qt::UTC).toMSecsSinceEpoch());
    }

    // Weight and volume hold the expected canonical unit, or empty when the name is not one; input
    // is expected to be trimmed and case-folded ("  KG " gives kg). isWeightUnit uses a narrower
    // list than normalizeWeightUnit: "kilogram" and "gramme" normalize but are not weight units,
    // while "Kilogramme" is.
    void unitNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<bool>("weightUnit");
        QTest::newRow("kg upper case, spaces") << QStringLiteral("  KG ") << QStringLiteral("kg") << QString() << true;
        QTest::newRow("kilogram (not in the narrow list)")
            << QStringLiteral("kilogram") << QStringLiteral("kg") << QString() << false;
        QTest::newRow("kilogramme") << QStringLiteral("Kilogramme") << QStringLiteral("kg") << QString() << true;
        QTest::newRow("kilo arabic") << QStringLiteral("كيلو") << QStringLiteral("kg") << QString() << true;
        QTest::newRow("gramme (not in the narrow list)")
            << QStringLiteral("gramme") << QStringLiteral("g") << QString() << false;
        QTest::newRow("gram arabic") << QStringLiteral(" غرام") << QStringLiteral("g") << QString() << true;
        QTest::newRow("quintal") << QStringLiteral("Quintal") << QStringLiteral("qintar") << QString() << true;
        QTest::newRow("qintar arabic") << QStringLiteral("قنطار") << QStringLiteral("qintar") << QString() << true;
        QTest::newRow("litre") << QStringLiteral("Litre") << QString() << QStringLiteral("l") << false;
        QTest::newRow("ltr") << QStringLiteral("LTR") << QString() << QStringLiteral("l") << false;
        QTest::newRow("litre arabic") << QStringLiteral("لتر") << QString() << QStringLiteral("l") << false;
        QTest::newRow("millilitre arabic") << QStringLiteral("مللتر") << QString() << QStringLiteral("ml") << false;
        QTest::newRow("ml") << QStringLiteral("mL") << QString() << QStringLiteral("ml") << false;
        QTest::newRow("piece") << QStringLiteral("piece") << QString() << QString() << false;
        QTest::newRow("empty") << QString() << QString() << QString() << false;
    }

    // value_or(QString()) turns an unknown unit into an empty string so it matches the empty
    // cells. The volume and convertible flags are not separate columns: isVolumeUnit is expected
    // true exactly when a canonical volume exists, and isConvertibleUnit when either canonical
    // unit does.
    void unitNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, weight);
        QFETCH(QString, volume);
        QFETCH(bool, weightUnit);
        QCOMPARE(normalizeWeightUnit(name).value_or(QString()), weight);
        QCOMPARE(normalizeVolumeUnit(name).value_or(QString()), volume);
        QCOMPARE(isWeightUnit(name), weightUnit);
        QCOMPARE(isVolumeUnit(name), !volume.isEmpty());
        QCOMPARE(isConvertibleUnit(name), !weight.isEmpty() || !volume.isEmpty());
    }

    // Converted results are expected rounded to 6 decimals: a qintar is 100 kg (2 qintar gives 200
    // kg), so 1 g is 0.00001 qintar and survives, while 0.01 g is 0.0000001 and rounds to 0. When
    // both names match after trim and case-fold the value passes through unrounded (1.2345678
    // keeps 7 decimals). Weight to volume, two different unknown names, negative and infinite
    // values give empty.
    void convertUnits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<OptionalNumber>("expected");
        QTest::newRow("g to kg") << 1500.0 << QStringLiteral("g") << QStringLiteral("kg") << OptionalNumber(1.5);
        QTest::newRow("qintar to kg") << 2.0 << QStringLiteral("qintar") << QStringLiteral("kg") << OptionalNumber(200);
        QTest::newRow("kg to g") << 0.25 << QStringLiteral("كغ") << QStringLiteral("غ") << OptionalNumber(250);
        QTest::newRow("g to qintar, 6 decimals")
            << 1.0 << QStringLiteral("g") << QStringLiteral("quintal") << OptionalNumber(0.00001);
        QTest::newRow("g to qintar, rounded away")
            << 0.01 << QStringLiteral("g") << QStringLiteral("qintar") << OptionalNumber(0);
        QTest::newRow("ml to l") << 330.0 << QStringLiteral("ml") << QStringLiteral("L") << OptionalNumber(0.33);
        QTest::newRow("l to ml") << 1.5 << QStringLiteral("لتر") << QStringLiteral("مل") << OptionalNumber(1500);
        QTest::newRow("weight to volume") << 1.0 << QStringLiteral("kg") << QStringLiteral("l") << OptionalNumber();
        QTest::newRow("same name, other case")
            << 3.0 << QStringLiteral("Piece") << QStringLiteral("piece") << OptionalNumber(3);
        QTest::newRow("same name keeps decimals")
            << 1.2345678 << QStringLiteral("box") << QStringLiteral(" BOX ") << OptionalNumber(1.2345678);
        QTest::newRow("different names") << 3.0 << QStringLiteral("piece") << QStringLiteral("box") << OptionalNumber();
        QTest::newRow("negative") << -1.0 << QStringLiteral("g") << QStringLiteral("kg") << OptionalNumber();
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << QStringLiteral("piece")
                                    << QStringLiteral("piece") << OptionalNumber();
    }

    // The comparison uses std::optional equality, so an engaged double must equal the rounded
    // result exactly.
    void convertUnits()
    {
        QFETCH(double, value);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(OptionalNumber, expected);
        QCOMPARE(convertUnit(value, from, to), expected);
    }

    // Either '.' or ',' is accepted as the decimal point and spaces are trimmed. Each function
    // converts only units of its own kind and takes the number as kg or l otherwise: 250 g gives
    // 0.25 kg but 250 as a volume, and the unknown "sac" gives 2 for both. Both reject 0.0005 and
    // accept 0.001. Weight is capped at 10^6 kg: 10001 qintar is 1,000,100 kg, which is rejected,
    // yet the same text as a volume gives 10001. Zero, sign, trailing point, exponent,
    // Arabic-Indic digits and empty text are all rejected.
    void typedMeasures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<OptionalNumber>("weight");
        QTest::addColumn<OptionalNumber>("volume");
        QTest::newRow("finer than a gram")
            << QStringLiteral("0,0005") << QStringLiteral("kg") << OptionalNumber() << OptionalNumber();
        QTest::newRow("one gram") << QStringLiteral("0.001") << QStringLiteral("kg") << OptionalNumber(0.001)
                                  << OptionalNumber(0.001);
        QTest::newRow("250 g") << QStringLiteral("250") << QStringLiteral("g") << OptionalNumber(0.25)
                               << OptionalNumber(250);
        QTest::newRow("250 ml") << QStringLiteral("250") << QStringLiteral("ml") << OptionalNumber(250)
                                << OptionalNumber(0.25);
        QTest::newRow("comma, arabic kg")
            << QStringLiteral(" 1,5 ") << QStringLiteral("كغ") << OptionalNumber(1.5) << OptionalNumber(1.5);
        QTest::newRow("qintar") << QStringLiteral("2.5") << QStringLiteral("qintar") << OptionalNumber(250)
                                << OptionalNumber(2.5);
        QTest::newRow("half a gram") << QStringLiteral("0.5") << QStringLiteral("g") << OptionalNumber()
                                     << OptionalNumber(0.5);
        QTest::newRow("unknown unit counts as kg or l")
            << QStringLiteral("2") << QStringLiteral("sac") << OptionalNumber(2) << OptionalNumber(2);
        QTest::newRow("10^6 kg") << QStringLiteral("1000000") << QStringLiteral("kg") << OptionalNumber(1e6)
                                 << OptionalNumber(1e6);
        QTest::newRow("above 10^6 kg") << QStringLiteral("10001") << QStringLiteral("qintar") << OptionalNumber()
                                       << OptionalNumber(10001);
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("kg") << OptionalNumber() << OptionalNumber();
        QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("kg") << OptionalNumber()
                                  << OptionalNumber();
        QTest::newRow("trailing point") << QStringLiteral("1.") << QStringLiteral("kg") << OptionalNumber()
                                        << OptionalNumber();
        QTest::newRow("exponent") << QStringLiteral("1e2") << QStringLiteral("kg") << OptionalNumber()
                                  << OptionalNumber();
        QTest::newRow("arabic-indic digits")
            << QStringLiteral("٢") << QStringLiteral("kg") << OptionalNumber() << OptionalNumber();
        QTest::newRow("empty") << QString() << QStringLiteral("kg") << OptionalNumber() << OptionalNumber();
    }

    void typedMeasures()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(OptionalNumber, weight);
        QFETCH(OptionalNumber, volume);
        QCOMPARE(weightInKg(text, unit), weight);
        QCOMPARE(volumeInLiters(text, unit), volume);
    }

    // parseQuantity is expected to accept plain ASCII digits with at most one '.' or ','
    // separator, trimmed, in the range above 0 up to 10^9 inclusive; 1000000000.5 already exceeds
    // it, and "0,0" is rejected as zero.
    void parseQuantities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalNumber>("expected");
        QTest::newRow("integer") << QStringLiteral("12") << OptionalNumber(12);
        QTest::newRow("comma decimals") << QStringLiteral(" 0,125 ") << OptionalNumber(0.125);
        QTest::newRow("10^9") << QStringLiteral("1000000000") << OptionalNumber(1e9);
        QTest::newRow("above 10^9") << QStringLiteral("1000000000.5") << OptionalNumber();
        QTest::newRow("zero") << QStringLiteral("0,0") << OptionalNumber();
        QTest::newRow("sign") << QStringLiteral("+3") << OptionalNumber();
        QTest::newRow("two separators") << QStringLiteral("1.2.3") << OptionalNumber();
        QTest::newRow("letters") << QStringLiteral("3kg") << OptionalNumber();
    }

    void parseQuantities()
    {
        QFETCH(QString, text);
        QFETCH(OptionalNumber, expected);
        QCOMPARE(parseQuantity(text), expected);
    }

    // hasSaleUnit is expected true only for a non-blank sale unit name, a positive factor, and a
    // name that differs from the base unit ignoring case and surrounding spaces. With no "unit"
    // key, " Piece" still counts as the same unit, so a missing base behaves like "piece".
    void secondaryUnit_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<bool>("hasUnit");
        // The base unit is inserted only when it is not Undefined, so the "absent" rows have no
        // "unit" key at all, unlike a null value.
        const auto withUnit = [](const QJsonValue& name, const QJsonValue& factor, const QJsonValue& base) {
            QJsonObject product { { QStringLiteral("sale_unit"), name },
                { QStringLiteral("sale_unit_factor"), factor } };
            if (!base.isUndefined())
                product.insert(QStringLiteral("unit"), base);
            return product;
        };
        QTest::newRow("carton of 12") << withUnit(QStringLiteral("carton"), 12, QStringLiteral("piece")) << true;
        QTest::newRow("base unit absent") << withUnit(QStringLiteral("carton"), 12, QJsonValue::Undefined) << true;
        QTest::newRow("same as absent base") << withUnit(QStringLiteral(" Piece"), 12, QJsonValue::Undefined) << false;
        QTest::newRow("same as base, other case")
            << withUnit(QStringLiteral("KG"), 1000, QStringLiteral("kg")) << false;
        QTest::newRow("blank name") << withUnit(QStringLiteral("  "), 12, QStringLiteral("piece")) << false;
        QTest::newRow("null name") << withUnit(QJsonValue::Null, 12, QStringLiteral("piece")) << false;
        QTest::newRow("factor 0") << withUnit(QStringLiteral("carton"), 0, QStringLiteral("piece")) << false;
        QTest::newRow("factor null") << withUnit(QStringLiteral("carton"), QJsonValue::Null, QStringLiteral("piece"))
                                     << false;
    }

    void secondaryUnit()
    {
        QFETCH(QJsonObject, product);
        QFETCH(bool, hasUnit);
        QCOMPARE(hasSaleUnit(product), hasUnit);
    }

    // With a factor of 3, 2.5 sale units give 7.5 base units, and 1 base unit gives 1/3 rounded to
    // 6 decimals, 0.333333. Zero converts to zero here, unlike parseQuantity, while negative and
    // NaN quantities give empty.
    void secondaryUnitConversions()
    {
        const QJsonObject box { { QStringLiteral("unit"), QStringLiteral("piece") },
            { QStringLiteral("sale_unit"), QStringLiteral("boîte") }, { QStringLiteral("sale_unit_factor"), 3 } };
        QCOMPARE(saleToBase(2.5, box), OptionalNumber(7.5));
        QCOMPARE(baseToSale(1, box), OptionalNumber(0.333333));
        QCOMPARE(baseToSale(0, box), OptionalNumber(0));
        QCOMPARE(saleToBase(-1, box), OptionalNumber());
        QCOMPARE(baseToSale(std::numeric_limits<double>::quiet_NaN(), box), OptionalNumber());
        // Without a secondary unit the quantity is already in base units.
        QCOMPARE(
            saleToBase(4.25, QJsonObject { { QStringLiteral("unit"), QStringLiteral("kg") } }), OptionalNumber(4.25));
    }

    // Two forms are expected: dd/mm/yyyy with two-digit day and month, and ISO yyyy-mm-dd,
    // trimmed. The date must exist in the calendar (no 31/04, and no 29/02 in a common year). 1899
    // is refused, 1900 is the first accepted year, and 9999-12-31 is still accepted. A one-digit
    // day, mixed separators and trailing text fail. The result is local midnight of that day.
    void parseExpiry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalMs>("expected");
        QTest::newRow("29/02 of a leap year") << QStringLiteral("29/02/2024") << OptionalMs(midnight(2024, 2, 29));
        QTest::newRow("ISO leap day, spaces") << QStringLiteral(" 2024-02-29 ") << OptionalMs(midnight(2024, 2, 29));
        QTest::newRow("29/02 of a common year") << QStringLiteral("29/02/2023") << OptionalMs();
        QTest::newRow("31/04") << QStringLiteral("31/04/2024") << OptionalMs();
        QTest::newRow("31/02") << QStringLiteral("31/02/2024") << OptionalMs();
        QTest::newRow("month 13") << QStringLiteral("01/13/2024") << OptionalMs();
        QTest::newRow("day 0") << QStringLiteral("00/01/2024") << OptionalMs();
        QTest::newRow("year 1899") << QStringLiteral("31/12/1899") << OptionalMs();
        QTest::newRow("year 1900") << QStringLiteral("01/01/1900") << OptionalMs(midnight(1900, 1, 1));
        QTest::newRow("year 9999") << QStringLiteral("9999-12-31") << OptionalMs(midnight(9999, 12, 31));
        QTest::newRow("single-digit day") << QStringLiteral("1/03/2024") << OptionalMs();
        QTest::newRow("mixed separators") << QStringLiteral("15-03/2024") << OptionalMs();
        QTest::newRow("trailing text") << QStringLiteral("15/03/2024x") << OptionalMs();
        QTest::newRow("empty") << QString() << OptionalMs();
    }

    void parseExpiry()
    {
        QFETCH(QString, text);
        QFETCH(OptionalMs, expected);
        QCOMPARE(parseExpiryInput(text), expected);
    }

    // Only the local date is formatted, so 23:00 on 31 Dec is still 31/12/2024. The round trip
    // uses 07/08/2031, where both day and month could be read either way, so it also checks that
    // parsing and formatting agree on day-first order.
    void formatExpiry()
    {
        QCOMPARE(formatExpiryDate(midnight(2024, 3, 5)), QStringLiteral("05/03/2024"));
        QCOMPARE(formatExpiryDate(midnight(2024, 12, 31) + 23 * kHourMs), QStringLiteral("31/12/2024"));
        const std::optional<qint64> parsed = parseExpiryInput(QStringLiteral("07/08/2031"));
        QVERIFY(parsed);
        QCOMPARE(formatExpiryDate(*parsed), QStringLiteral("07/08/2031"));
    }

    // expiryDraft is expected to keep only digits: ASCII and Arabic-Indic digits are kept as
    // ASCII, while letters, dashes, spaces, existing slashes and Extended Arabic-Indic digits are
    // dropped. It keeps at most 8 digits and inserts '/' after the 2nd and 4th digit only when
    // another digit follows. So "15" stays without a slash, "150" becomes "15/0", and "a1-5 b0"
    // leaves the digits 1, 5, 0 and shows "15/0".
    void draftWhileTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("day only") << QStringLiteral("1") << QStringLiteral("1");
        QTest::newRow("day") << QStringLiteral("15") << QStringLiteral("15");
        QTest::newRow("month started") << QStringLiteral("150") << QStringLiteral("15/0");
        QTest::newRow("day and month") << QStringLiteral("1503") << QStringLiteral("15/03");
        QTest::newRow("year started") << QStringLiteral("15032") << QStringLiteral("15/03/2");
        QTest::newRow("full") << QStringLiteral("15032024") << QStringLiteral("15/03/2024");
        QTest::newRow("beyond 8 digits") << QStringLiteral("1503202499") << QStringLiteral("15/03/2024");
        QTest::newRow("already formatted") << QStringLiteral("15/03/2024") << QStringLiteral("15/03/2024");
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٥٠٣٢٠٢٤") << QStringLiteral("15/03/2024");
        QTest::newRow("letters and dashes dropped") << QStringLiteral("a1-5 b0") << QStringLiteral("15/0");
        QTest::newRow("extended arabic-indic dropped") << QStringLiteral("1۲3") << QStringLiteral("13");
    }

    void draftWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(expiryDraft(typed), shown);
    }

    // The start text is parsed like user input, and an invalid start such as 31/04 gives empty.
    // The day is clamped to the end of the target month: 31 Jan plus 1 gives 29 Feb in 2024 and 28
    // Feb in 2023, and 29 Feb 2024 plus 12 gives 28 Feb 2025. Month counts are accepted from 1 to
    // 1200. The result must stay in year 9999: 15/06/9999 plus 6 is 15/12/9999, and plus 7 would
    // fall in year 10000, so it is rejected.
    void monthsAfter_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("months");
        QTest::addColumn<OptionalMs>("expected");
        QTest::newRow("31 Jan + 1 into leap February")
            << QStringLiteral("31/01/2024") << 1 << OptionalMs(midnight(2024, 2, 29));
        QTest::newRow("31 Jan + 1 into common February")
            << QStringLiteral("31/01/2023") << 1 << OptionalMs(midnight(2023, 2, 28));
        QTest::newRow("year change") << QStringLiteral("2024-11-15") << 3 << OptionalMs(midnight(2025, 2, 15));
        QTest::newRow("12 months from a leap day")
            << QStringLiteral("29/02/2024") << 12 << OptionalMs(midnight(2025, 2, 28));
        QTest::newRow("1200 months") << QStringLiteral("01/01/2000") << 1200 << OptionalMs(midnight(2100, 1, 1));
        QTest::newRow("up to 9999") << QStringLiteral("15/06/9999") << 6 << OptionalMs(midnight(9999, 12, 15));
        QTest::newRow("beyond 9999") << QStringLiteral("15/06/9999") << 7 << OptionalMs();
        QTest::newRow("0 months") << QStringLiteral("15/06/2024") << 0 << OptionalMs();
        QTest::newRow("1201 months") << QStringLiteral("15/06/2024") << 1201 << OptionalMs();
        QTest::newRow("invalid start") << QStringLiteral("31/04/2024") << 1 << OptionalMs();
    }

    void monthsAfter()
    {
        QFETCH(QString, start);
        QFETCH(int, months);
        QFETCH(OptionalMs, expected);
        QCOMPARE(expiryAfterMonths(start, months), expected);
    }

    // Now is 15:00 on 10 June 2024. A product with no expiry_date, or a null one, has state
    // "none". The expiry day itself counts as 0 days left, even at exactly midnight, so with
    // reminder 0 it is "soon", tomorrow is "ok", and yesterday is "expired". A product is "soon"
    // while the days left are at most the reminder: a default of 7 makes 7 days "soon" and 8 days
    // "ok", reminder 30 covers day 30 but not day 31, and a negative reminder acts as 0. One
    // millisecond into the day after the expiry, the state is already "expired".
    void expiryStates_data()
    {
        const qint64 today = midnight(2024, 6, 10);
        const qint64 now = today + 15 * kHourMs;
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("state");
        QTest::newRow("no expiry") << QJsonObject { { QStringLiteral("id"), QStringLiteral("x") } } << now
                                   << QStringLiteral("none");
        QTest::newRow("expiry null") << expiring(QStringLiteral("x"), QJsonValue::Null) << now
                                     << QStringLiteral("none");
        QTest::newRow("today, reminder 0") << expiring(QStringLiteral("x"), today, 0) << now << QStringLiteral("soon");
        QTest::newRow("yesterday") << expiring(QStringLiteral("x"), today - kDayMs, 0) << now
                                   << QStringLiteral("expired");
        QTest::newRow("tomorrow, reminder 0")
            << expiring(QStringLiteral("x"), today + kDayMs, 0) << now << QStringLiteral("ok");
        QTest::newRow("reminder null means 7: in 7 days")
            << expiring(QStringLiteral("x"), today + 7 * kDayMs, QJsonValue::Null) << now << QStringLiteral("soon");
        QTest::newRow("reminder absent means 7: in 8 days")
            << expiring(QStringLiteral("x"), today + 8 * kDayMs) << now << QStringLiteral("ok");
        QTest::newRow("reminder 30: in 30 days")
            << expiring(QStringLiteral("x"), today + 30 * kDayMs, 30) << now << QStringLiteral("soon");
        QTest::newRow("reminder 30: in 31 days")
            << expiring(QStringLiteral("x"), today + 31 * kDayMs, 30) << now << QStringLiteral("ok");
        QTest::newRow("negative reminder counts as 0")
            << expiring(QStringLiteral("x"), today, -5) << now << QStringLiteral("soon");
        QTest::newRow("at midnight exactly")
            << expiring(QStringLiteral("x"), today, 0) << today << QStringLiteral("soon");
        QTest::newRow("one ms past a day")
            << expiring(QStringLiteral("x"), today, 0) << today + kDayMs + 1 << QStringLiteral("expired");
    }

    void expiryStates()
    {
        QFETCH(QJsonObject, product);
        QFETCH(qint64, now);
        QFETCH(QString, state);
        QCOMPARE(expiryStateOf(product, now), state);
    }

    // Now is 09:00. The string element and the null-expiry product must appear in neither list,
    // and "fine" at 60 days is beyond the default 7-day reminder. The soon list must be ordered by
    // date, not by input order (late, today, early becomes today, early, late), with whole days
    // left of 0, 2 and 5.
    void expiryListsSortSoonByDate()
    {
        const qint64 today = midnight(2024, 6, 10);
        const qint64 now = today + 9 * kHourMs;
        const QJsonArray products {
            expiring(QStringLiteral("late"), today + 5 * kDayMs),
            expiring(QStringLiteral("gone2"), today - 3 * kDayMs),
            expiring(QStringLiteral("fine"), today + 60 * kDayMs),
            expiring(QStringLiteral("none"), QJsonValue::Null),
            expiring(QStringLiteral("gone1"), today - kDayMs),
            expiring(QStringLiteral("today"), today, 0),
            expiring(QStringLiteral("early"), today + 2 * kDayMs),
            QStringLiteral("not a product"),
        };
        // expired holds the product objects themselves, while each soon entry pairs the product
        // with its daysLeft count.
        const ExpiryLists lists = expiryLists(products, now);

        QStringList expired;
        for (const QJsonObject& product : lists.expired)
            expired.append(product.value(QStringLiteral("id")).toString());
        QCOMPARE(expired, (QStringList { QStringLiteral("gone2"), QStringLiteral("gone1") }));

        QStringList soon;
        QList<int> daysLeft;
        for (const SoonEntry& entry : lists.soon) {
            soon.append(entry.product.value(QStringLiteral("id")).toString());
            daysLeft.append(entry.daysLeft);
        }
        QCOMPARE(soon, (QStringList { QStringLiteral("today"), QStringLiteral("early"), QStringLiteral("late") }));
        QCOMPARE(daysLeft, (QList<int> { 0, 2, 5 }));
    }
};

int main(int argc, char** argv)
{
    // Before anything reads the time zone: local midnight must not depend on the machine.
    qputenv("TZ", "Africa/Algiers");
    // QCoreApplication is enough here because no slot needs a GUI; it is created after TZ is set,
    // so the zone is read at the correct value.
    QCoreApplication app(argc, argv);
    TestUnitsExpiry test;
    // qExec runs every private slot of the object, forwarding the command-line options, and
    // returns nonzero when any test fails, which becomes the process exit status.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_units_expiry.moc"
