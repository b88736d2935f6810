/*
 * Checks the Arabic and French message tables bundled as resources, and how the sources use them.
 * Table-level tests parse each JSON file directly, count raw string tokens to catch duplicate
 * keys, and check each text's placeholders against a fixed list. Cross-table tests compare the key
 * sets and placeholder sets of the two tables. A regex scanner, itself tested on sample snippets,
 * collects key literals from every source file under the directory named by an environment
 * variable and looks each one up through Translator. Further tests pin texts that must match
 * across languages and spellings the glossary forbids.
 */
#include "app/AppConstants.h"
#include "app/Translator.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

// Resource paths of the two tables, used by every test that reads the raw JSON; the lookup tests
// go through Translator instead.
const QString arabicTable = QStringLiteral(":/i18n/ar.json");
const QString frenchTable = QStringLiteral(":/i18n/fr.json");

// The placeholder names texts may use; a name outside this list is most likely a typo.
QSet<QString> allowedPlaceholders()
{
    // Each continued line ends in a space; dropping one would fuse two names, such as "label" and
    // "hours" into "labelhours".
    const QStringList listed
        = QStringLiteral("amount code cols column count date days email factor failed field fields file keys label "
                         "hours id items month n name names number offered pct price product qty "
                         "quantity quota reason regular row rows seconds size stock symbol time total unit "
                         "used value version")
              .split(u' ');
    QSet<QString> names(listed.begin(), listed.end());
    // Adds the numbered names value0 through value10, eleven in all, since the bound is inclusive.
    for (int i = 0; i <= 10; ++i)
        names.insert(QStringLiteral("value%1").arg(i));
    return names;
}

// Every {name} in order, repeats included.
QStringList placeholderList(const QString& text)
{
    // Only letters, digits and underscore count, so "{ name}" or "{}" yields no match;
    // tableIsWellFormed relies on that to spot stray braces by comparing counts.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QStringList names;
    for (const auto& match : placeholder.globalMatch(text))
        names << match.captured(1);
    return names;
}

// Set form for comparisons where order and repeats don't matter, as in the cross-table check.
QSet<QString> placeholdersOf(const QString& text)
{
    const QStringList names = placeholderList(text);
    return QSet<QString>(names.begin(), names.end());
}

// Returns an empty object when the file can't be opened or doesn't parse to an object, so callers
// test isEmpty to catch a missing table; tableIsWellFormed opens the file itself to report the
// parse error.
QJsonObject readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Takes the list by value and sorts it, so failure messages list items in a stable order.
QString joined(QStringList items)
{
    items.sort();
    return items.join(QStringLiteral(", "));
}

// One scanned key literal with the file:line where it was found, used to point at the failing use.
struct KeyUse
{
    QString key;
    QString where;
};

// Message keys written as literals where the code looks them up. A literal ending in "." or
// holding "%" is the fixed start of a key completed at run time.
QList<KeyUse> keyUsesIn(const QString& source, const QString& fileName)
{
    // Matches one quoted literal behind QStringLiteral(, QLatin1String(, QLatin1StringView( or a u
    // prefix, and captures its contents in group 1. Escapes are kept as written, and a literal may
    // not cross a line. Every pattern below ends in it, so group 1 is always the key.
    static const QString literal
        = QStringLiteral("(?:QStringLiteral\\(\\s*|QLatin1String(?:View)?\\(\\s*|u)\"((?:[^\"\\\\\\n]|\\\\.)*)\"");
    // Five lookup shapes: t(...); AppError( or {; translate( with an optional first argument such
    // as a language; a name ending in Key that is assigned or passed a literal; and any literal of
    // the form message plus three digits, wherever it appears.
    static const QList<QRegularExpression> patterns {
        QRegularExpression(QStringLiteral("\\bt\\(\\s*") + literal),
        QRegularExpression(QStringLiteral("\\bAppError\\s*[({]\\s*") + literal),
        QRegularExpression(QStringLiteral("\\btranslate\\(\\s*(?:[\\w:]+\\s*,\\s*)?") + literal),
        QRegularExpression(
            QStringLiteral("(?:[Ll]abel|[Tt]itle|[Mm]essage|[Tt]ext|[Hh]int|[Bb]ody|[Ee]rror)Key\\s*[=({]\\s*")
            + literal),
        QRegularExpression(QStringLiteral("(?:QStringLiteral\\(\\s*|u)\"(message\\d{3})\"")),
    };
    QList<KeyUse> uses;
    QSet<qsizetype> seen; // a literal matched by two patterns is one use
    for (const auto& pattern : patterns) {
        for (const auto& match : pattern.globalMatch(source)) {
            // The capture start is the literal's position in the source. A literal found by the t(
            // pattern and again by the numbered pattern is therefore recorded once, under
            // whichever pattern runs first.
            if (seen.contains(match.capturedStart(1)))
                continue;
            seen.insert(match.capturedStart(1));
            const int line = int(source.left(match.capturedStart(1)).count(u'\n')) + 1;
            uses.append({ match.captured(1), QStringLiteral("%1:%2").arg(fileName).arg(line) });
        }
    }
    return uses;
}

// A literal such as "backup.failure." or one holding "%1" is not a whole key; keysUsedByCodeExist
// only demands some key that starts with its fixed part.
bool isKeyPrefix(const QString& literal)
{
    return literal.endsWith(u'.') || literal.contains(u'%');
}

// Cuts at the first '%', so "a.%1.b" gives "a."; a literal without '%' comes back whole, trailing
// dot included.
QString prefixOf(const QString& literal)
{
    return literal.left(literal.indexOf(u'%') < 0 ? literal.size() : literal.indexOf(u'%'));
}

} // namespace

class TestMessageTables : public QObject
{
    Q_OBJECT

private slots:
    void tableIsWellFormed_data();
    void tableIsWellFormed();
    void tablesHaveSameKeysAndPlaceholders();
    void scannerFindsKeyUses_data();
    void scannerFindsKeyUses();
    void keysUsedByCodeExist();
    void dateRangeLabelsExist();
    void sharedTextsAreIdentical_data();
    void sharedTextsAreIdentical();
    void tablesKeepOneWordPerThing_data();
    void tablesKeepOneWordPerThing();
};

void TestMessageTables::tableIsWellFormed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("ar") << arabicTable;
    QTest::newRow("fr") << frenchTable;
}

void TestMessageTables::tableIsWellFormed()
{
    QFETCH(QString, path);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    QVERIFY2(parseError.error == QJsonParseError::NoError,
        qPrintable(QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)));
    QVERIFY(document.isObject());
    const QJsonObject table = document.object();
    QVERIFY(!table.isEmpty());

    // The parser keeps one of two equal keys silently; a flat string table has exactly two
    // string tokens per entry, so a duplicate shows up in the count.
    static const QRegularExpression stringToken(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\""));
    qsizetype tokens = 0;
    // Counts over the text decoded from UTF-8; an escaped quote inside a string is consumed by the
    // backslash branch, so it doesn't split a token.
    for (auto it = stringToken.globalMatch(QString::fromUtf8(bytes)); it.hasNext(); it.next())
        ++tokens;
    // For example, 300 entries must give exactly 600 tokens: a repeated key adds two tokens while
    // the parsed object stays at 300, and a non-string value shifts the count.
    QVERIFY2(tokens == 2 * table.size(), "a key is written twice, or a value is not a string");

    const QSet<QString> allowed = allowedPlaceholders();
    QStringList faults;
    for (auto it = table.begin(); it != table.end(); ++it) {
        // Whitespace-only texts count as empty; the continue keeps the placeholder checks off
        // values that aren't text.
        if (!it.value().isString() || it.value().toString().trimmed().isEmpty()) {
            faults << it.key() + QStringLiteral(" (empty or not text)");
            continue;
        }
        const QString text = it.value().toString();
        // A stray brace ("{name" or "{ name}") would be shown as written instead of replaced.
        const QStringList names = placeholderList(text);
        // Every brace must belong to a well-formed {name}. "{qty} left" has one brace of each kind
        // and one name, while "{qty left" has one '{' and no name.
        if (text.count(u'{') != names.size() || text.count(u'}') != names.size())
            faults << it.key() + QStringLiteral(" (malformed placeholder)");
        for (const QString& name : names) {
            if (!allowed.contains(name))
                faults << it.key() + QStringLiteral(" ({%1} unknown)").arg(name);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
}

void TestMessageTables::tablesHaveSameKeysAndPlaceholders()
{
    // Only the Arabic table is checked for emptiness; an empty or unreadable French table then
    // fails the key comparison, with every key listed as only in ar.
    const QJsonObject arabic = readTable(arabicTable);
    const QJsonObject french = readTable(frenchTable);
    QVERIFY(!arabic.isEmpty());

    const QStringList arabicKeys = arabic.keys();
    const QStringList frenchKeys = french.keys();
    const QSet<QString> arabicSet(arabicKeys.begin(), arabicKeys.end());
    const QSet<QString> frenchSet(frenchKeys.begin(), frenchKeys.end());
    QVERIFY2((arabicSet - frenchSet).isEmpty(),
        qPrintable(QStringLiteral("only in ar: ") + joined((arabicSet - frenchSet).values())));
    QVERIFY2((frenchSet - arabicSet).isEmpty(),
        qPrintable(QStringLiteral("only in fr: ") + joined((frenchSet - arabicSet).values())));

    // A plural form may leave its number unwritten ("قطعتان"); its other placeholders must agree.
    static const QRegularExpression pluralForm(QStringLiteral("\\.(zero|one|two|few|many|other)$"));
    QStringList differing;
    // Iterating the Arabic keys is enough: once both difference checks have passed, the two tables
    // hold the same keys.
    for (const QString& key : arabicKeys) {
        QSet<QString> arabicNames = placeholdersOf(arabic.value(key).toString());
        QSet<QString> frenchNames = placeholdersOf(french.value(key).toString());
        // For keys ending in a plural category, {count} and {n} are dropped from both sides before
        // comparing, so one language may leave the number unwritten while the remaining names must
        // still agree.
        if (pluralForm.match(key).hasMatch()) {
            for (const QString& number : { QStringLiteral("count"), QStringLiteral("n") }) {
                arabicNames.remove(number);
                frenchNames.remove(number);
            }
        }
        if (arabicNames != frenchNames)
            differing << key;
    }
    QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("placeholders differ: ") + joined(differing)));
}

void TestMessageTables::scannerFindsKeyUses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("t with QStringLiteral") << QStringLiteral("label->setText(t(QStringLiteral(\"pos.checkout\")));")
                                           << QStringList { QStringLiteral("pos.checkout") };
    QTest::newRow("t with u literal and params")
        << QStringLiteral("return t(u\"io.row\"_s, {{u\"row\"_s, row}});") << QStringList { QStringLiteral("io.row") };
    // Whitespace and newlines are allowed between t( and QStringLiteral(. This key also matches
    // the numbered pattern, and the position check must collapse the two matches to one.
    QTest::newRow("t across lines") << QStringLiteral("t(\n        QStringLiteral(\"message300\"),\n        params)")
                                    << QStringList { QStringLiteral("message300") };
    // Expected keys are listed sorted, because scannerFindsKeyUses sorts what it finds before
    // comparing.
    QTest::newRow("AppError call and brace")
        << QStringLiteral(
               "throw AppError(QStringLiteral(\"message255\")); throw AppError{QStringLiteral(\"cash.invalid\")};")
        << QStringList { QStringLiteral("cash.invalid"), QStringLiteral("message255") };
    QTest::newRow("translate with language")
        << QStringLiteral("Translator::translate(Language::French, QStringLiteral(\"io.row\"), params)")
        << QStringList { QStringLiteral("io.row") };
    QTest::newRow("numbered key anywhere")
        << QStringLiteral("{QStringLiteral(\"today\"), QStringLiteral(\"message006\")},")
        << QStringList { QStringLiteral("message006") };
    QTest::newRow("label key member") << QStringLiteral("option.labelKey = QStringLiteral(\"period.all\");")
                                      << QStringList { QStringLiteral("period.all") };
    // The prefix is returned as written, trailing dot included; the concatenated part is not seen.
    QTest::newRow("run-time prefix") << QStringLiteral("t(QStringLiteral(\"backup.failure.\") + code)")
                                     << QStringList { QStringLiteral("backup.failure.") };
    // CodeError doesn't match, because \bAppError needs a word boundary before "App". The other
    // literals sit in none of the lookup shapes.
    QTest::newRow("not message keys") << QStringLiteral(
        "throw CodeError(QStringLiteral(\"cash.invalid\")); get(QStringLiteral(\"a.b\"));"
        " registry.add(QStringLiteral(\"operations.prepare\")); const auto db = QStringLiteral(\"tillvane.db\");")
                                      << QStringList {};
}

void TestMessageTables::scannerFindsKeyUses()
{
    QFETCH(QString, source);
    QFETCH(QStringList, keys);

    QStringList found;
    for (const KeyUse& use : keyUsesIn(source, QStringLiteral("sample.cpp")))
        found << use.key;
    found.sort();
    QCOMPARE(found, keys);
}

void TestMessageTables::keysUsedByCodeExist()
{
    // The sources are located through this variable; leaving it unset is a failure, not a skip, so
    // an unconfigured run can't pass silently.
    const QString root = qEnvironmentVariable("TILLVANE_SOURCE_DIR");
    if (root.isEmpty())
        QFAIL("TILLVANE_SOURCE_DIR is not set: run this test through ctest, or set it to the source root");
    const QString sourceDir = root + QStringLiteral("/src");
    QVERIFY2(QFileInfo(sourceDir).isDir(), qPrintable(sourceDir + QStringLiteral(" is not a directory")));

    QList<KeyUse> uses;
    // Walks every .cpp and .h file under src recursively; an unreadable file fails the test
    // instead of being skipped.
    QDirIterator files(
        sourceDir, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // Paths are reported relative to the root; the +1 drops the slash after it, giving
        // "src/...".
        uses += keyUsesIn(QString::fromUtf8(file.readAll()), path.mid(root.size() + 1));
    }
    // Guards the scan itself: if every pattern stopped matching, the loop below would pass with
    // nothing checked.
    QVERIFY2(!uses.isEmpty(), "no message key found in the sources: the scan is broken");

    const QStringList arabicKeys = Translator::keys(Language::Arabic);
    const QStringList frenchKeys = Translator::keys(Language::French);
    // A prefix literal is present when any key starts with its fixed part, so "backup.failure." is
    // met by any key such as "backup.failure.x".
    const auto present = [&](const QString& literal, const QStringList& keys) {
        if (!isKeyPrefix(literal)) // a counted text is stored per plural form, "other" always among them
            return keys.contains(literal) || keys.contains(literal + QStringLiteral(".other"));
        const QString prefix = prefixOf(literal);
        return std::any_of(keys.begin(), keys.end(), [&](const QString& key) { return key.startsWith(prefix); });
    };

    QStringList missing;
    for (const KeyUse& use : uses) {
        QStringList absentFrom;
        if (!present(use.key, arabicKeys))
            absentFrom << QStringLiteral("ar");
        if (!present(use.key, frenchKeys))
            absentFrom << QStringLiteral("fr");
        // Produces one line per use lacking a key, naming its place and the languages that lack
        // it, such as "x.y (src/a.cpp:12, not in fr)".
        if (!absentFrom.isEmpty())
            missing << QStringLiteral("%1 (%2, not in %3)").arg(use.key, use.where, absentFrom.join(u'/'));
    }
    // Only exact repeats are dropped; these arise when the same key is used twice on one line of
    // one file.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing keys:\n  ") + missing.join(QStringLiteral("\n  "))));
}

void TestMessageTables::dateRangeLabelsExist()
{
    // Fails on an empty list, so the loop can't pass without checking anything.
    QVERIFY(!dateRanges().empty());
    for (const DateRangeOption& range : dateRanges()) {
        QVERIFY2(Translator::hasKey(Language::Arabic, range.labelKey), qPrintable(range.labelKey));
        QVERIFY2(Translator::hasKey(Language::French, range.labelKey), qPrintable(range.labelKey));
    }
}

void TestMessageTables::sharedTextsAreIdentical_data()
{
    QTest::addColumn<QString>("key");
    // Keys whose text must be the same in both languages; each becomes a row named after its key.
    for (const char* key : { "message093", "language.french", "app.name", "receipt.brand", "product.sku",
             "pos.quantity", "io.format.csv", "io.format.xlsx" })
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestMessageTables::sharedTextsAreIdentical()
{
    QFETCH(QString, key);

    // The presence checks come first, so a missing key fails here rather than in the comparison.
    QVERIFY(Translator::hasKey(Language::Arabic, key));
    QVERIFY(Translator::hasKey(Language::French, key));
    QCOMPARE(Translator::translate(Language::Arabic, key), Translator::translate(Language::French, key));
}

// The glossary: one word for a thing in each language, one apostrophe in French.
void TestMessageTables::tablesKeepOneWordPerThing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("avoided");
    // The straight apostrophe is a plain substring search, so it is refused anywhere in any French
    // text.
    QTest::newRow("fr straight apostrophe") << frenchTable << QStringLiteral("'");
    QTest::newRow("fr barcode without hyphen") << frenchTable << QStringLiteral("code barre");
    QTest::newRow("ar customer as client") << arabicTable << QStringLiteral("عميل");
    QTest::newRow("ar barcode spelled out") << arabicTable << QStringLiteral("الرمز الشريطي");
}

void TestMessageTables::tablesKeepOneWordPerThing()
{
    QFETCH(QString, table);
    QFETCH(QString, avoided);
    const QJsonObject texts = readTable(table);
    QVERIFY(!texts.isEmpty());
    QStringList found;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        // Only values are searched, not keys, and case is ignored, so a capitalised form at the
        // start of a sentence is caught too.
        if (it.value().toString().contains(avoided, Qt::CaseInsensitive))
            found << it.key();
    }
    QVERIFY2(found.isEmpty(), qPrintable(joined(found)));
}

QTEST_GUILESS_MAIN(TestMessageTables)
#include "tst_message_tables.moc"
