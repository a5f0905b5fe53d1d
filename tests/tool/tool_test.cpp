/*
 * End-to-end tests of the admin tool: they start the built program, feed its standard input, and
 * check its exit code, its two output streams and the store it leaves. The run, import, query and
 * exported helpers go through the tool, while Opened, AuthAccounts and Outbox reach the same file
 * in-process, to prepare a state or to verify one without trusting the tool's own output. The
 * slots share one temporary folder, and init() picks a new database name before each of them and
 * before each data row, so a test starts without a store. Exit code 2 stands for a wrong command
 * line and 1 for a command that failed.
 */
#include "tool/tool_fixtures.h"
#include "tool/tool_harness.h"

#include "support/damaged_store.h"

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>

// A slot whose name ends in _data only fills the table of the slot it is named after. The latter
// then runs once per row, with init() before each run.
class ToolTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files with fixed names, the default database and the
    // preferences written by one test are still there for the next.
    QTemporaryDir m_dir;
    // The store that run(), the helpers built on it and the in-process readers work on. A test may
    // point it at another file to redirect them together, as the import and export round trip
    // does.
    QString m_db;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // With withDb the global option goes in front, so {"export"} becomes --db, the path of m_db,
    // export. Without it the tool falls back on its default database, which the harness has moved
    // into the temporary folder.
    Run run(const QStringList &arguments, const QByteArray &input = {}, bool withDb = true)
    {
        return runTool(m_dir, withDb ? QStringList{QStringLiteral("--db"), m_db} + arguments : arguments, input);
    }

    // Takes a name relative to the temporary folder, not a full path, and replaces a file that is
    // already there. The file is closed on return, so its content is on disk before a tool run
    // reads it. An empty result means that it could not be opened.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return file.fileName();
    }

    // Rewrites the same in.json at each call and gives back the raw result without checking it, so
    // that tests of refused imports can use it as well.
    Run import(const QByteArray &json)
    {
        return run({QStringLiteral("import"), QStringLiteral("--json"), writeFile(QStringLiteral("in.json"), json)});
    }
    // A failed export yields its error text in place of the documents. A comparison with a good
    // export then fails and shows the reason in the test's log.
    QByteArray exported()
    {
        const Run r = run({QStringLiteral("export")});
        return r.exitCode == 0 ? r.out : QByteArray("export failed: ") + r.err;
    }
    // What the application does on "Mot de passe oublié ?"; gives the code the outbox shows.
    QString requestReset(const QString &email)
    {
        Opened db(m_db);
        embedded::AuthAccounts(db.sqlite()).sendPasswordReset(email);
        // The code is what follows the last space of the newest message: a body ending in ":
        // 482913" gives 482913. This relies on the code being the last word of the body, and
        // last() needs at least one message, so callers create the account first.
        return embedded::Outbox(db.sqlite()).messages().last().body.section(QLatin1Char(' '), -1);
    }
    // The code of a refused sign-in, empty for a sign-in that works.
    QString signInCode(const QString &email, const QString &password)
    {
        Opened db(m_db);
        try {
            // The accounts object works on the same file as the tool, so a password set by a tool
            // run is checked here against what was really stored. Only an AuthError becomes a
            // code; any other exception leaves the helper.
            embedded::AuthAccounts(db.sqlite()).signIn(email, password);
        } catch (const auth::AuthError &error) {
            return error.code();
        }
        return {};
    }
    // An overload of the test slot query() below: the argument tells them apart, and being outside
    // the slots section keeps this one from being run as a test.
    Run query(const QByteArray &json)
    {
        return run({QStringLiteral("query"), QStringLiteral("--json"), writeFile(QStringLiteral("q.json"), json)});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The time in milliseconds gives the run its own file name. Nothing is created here:
        // several tests rely on the file being absent until a command succeeds.
        m_db = m_dir.filePath(QStringLiteral("test-%1.sqlite").arg(QDateTime::currentMSecsSinceEpoch()));
        // Without this variable the harness has no program to start, and the tests would fail on
        // an exit code of -1 instead of naming the cause.
        QVERIFY(!qEnvironmentVariable("VELORA_CLOUD").isEmpty());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The list is empty, but run() still adds --db and its path, so this is a command line
        // with a global option and no command.
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("owner without e-mail") << QStringList{"add-owner", "--salon", "Chez Nora"};
        QTest::newRow("owner without salon") << QStringList{"add-owner", "a@example.ma"};
        // Passwords are read from standard input, so an option that carries one is refused as a
        // usage error even though the command and the address are fine.
        QTest::newRow("password as an argument")
            << QStringList{"add-client", "a@example.ma", "--password", "secret123"};
        QTest::newRow("extra argument") << QStringList{"export", "more"};
        QTest::newRow("query without file") << QStringList{"query"};
        QTest::newRow("option without value") << QStringList{"import", "--json"};
        // The option exists, for add-owner. The row checks that options are matched against the
        // command they are given to, not against one common list.
        QTest::newRow("option of another command") << QStringList{"outbox", "--salon", "x"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        // A usable password is supplied so that a missing one cannot be the reason for the
        // failure.
        const Run r = run(arguments, "secret123\n");
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("velora-cloud: "), r.err.constData());
        QVERIFY(r.out.isEmpty());
        // The command line has to be judged before the store is opened, because opening it for a
        // writing command would create the file.
        QVERIFY(!QFile::exists(m_db));
    }

    void failuresCreateNoDatabase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("message");
        // Reading commands must not create what they are asked to read. An empty new store would
        // make a mistyped path look like a store without documents.
        QTest::newRow("export of a missing file")
            << QStringList{"export"} << QByteArray() << QByteArray("no database at");
        QTest::newRow("outbox of a missing file")
            << QStringList{"outbox"} << QByteArray() << QByteArray("no database at");
        QTest::newRow("unreadable query file")
            << QStringList{"query", "--json", "/nonexistent/q.json"} << QByteArray() << QByteArray("cannot read");
        QTest::newRow("unreadable import file")
            << QStringList{"import", "--json", "/nonexistent/in.json"} << QByteArray() << QByteArray("cannot read");
        QTest::newRow("short password") << QStringList{"add-client", "a@example.ma"} << QByteArray("abc\n")
                                        << QByteArray("at least 6");
        // An empty line and an input that ends at once are separate cases: this row sends a lone
        // line break and expects "empty", the next one sends nothing and expects a message about
        // the password.
        QTest::newRow("empty password") << QStringList{"add-owner", "a@example.ma", "--salon", "Nora"}
                                        << QByteArray("\n") << QByteArray("empty");
        QTest::newRow("no password") << QStringList{"seed-demo"} << QByteArray() << QByteArray("password");
        QTest::newRow("bad e-mail") << QStringList{"add-client", "not-an-address"} << QByteArray("secret123\n")
                                    << QByteArray("e-mail");
    }

    void failuresCreateNoDatabase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, message);
        const Run r = run(arguments, input);
        // The command line is well formed in these rows, so the code is 1 and not 2: the failure
        // lies in the file, the password or the address.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("velora-cloud: ") && r.err.contains(message), r.err.constData());
        // Input has to be read and checked in full before the store is made. Otherwise a rejected
        // password or address would leave an empty database behind.
        QVERIFY(!QFile::exists(m_db));
    }

    void damagedFileIsLeftAlone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("export") << QStringList{"export"};
        QTest::newRow("outbox") << QStringList{"outbox"};
        QTest::newRow("add-client") << QStringList{"add-client", "a@example.ma"};
    }

    void damagedFileIsLeftAlone()
    {
        QFETCH(QStringList, arguments);
        // 51 characters repeated 200 times make 10,200 bytes, well past the 100-byte header by
        // which SQLite recognises its files, so the content is rejected for what it says and not
        // for being short.
        const QByteArray garbage = QByteArray("not a database, just some text that is long enough ").repeated(200);
        // writeFile() adds the folder itself, so the full path in m_db is cut down to its file
        // name.
        writeFile(QFileInfo(m_db).fileName(), garbage);
        const Run r = run(arguments, "secret123\n");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("velora-cloud: "), r.err.constData());
        QFile file(m_db);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A byte-for-byte comparison: the tool may neither replace the file with a new store nor
        // change any part of it, whether the command reads or writes.
        QCOMPARE(file.readAll(), garbage);
    }

    // A file that opens but fails SQLite's quick check takes no write: the tool says what is
    // damaged and how to save what can be read.
    void writeIntoADamagedFileIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        // A bare file name that the test replaces with the full path in the temporary folder
        // before it runs the tool.
        QTest::newRow("import") << QStringList{"import", "--json", "new.json"} << QByteArray();
        QTest::newRow("add-client") << QStringList{"add-client", "a@example.ma"} << QByteArray("secret123\n");
        // No account with this address exists and the code is made up. The expected message is
        // still the one about damage, so the store has to be checked before the code is.
        QTest::newRow("reset-password") << QStringList{"reset-password", "a@example.ma"}
                                        << QByteArray("123456\nsecret123\n");
    }

    void writeIntoADamagedFileIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        // A hundred small documents give the store and its indexes some content before a page is
        // damaged. The separator is put before each document but the first, since JSON allows no
        // trailing comma.
        QByteArray documents;
        for (int i = 0; i < 100; ++i)
            documents += QStringLiteral("%1{\"name\": \"clients/c%2\", \"fields\": {}}")
                             .arg(i ? QStringLiteral(",") : QString())
                             .arg(i)
                             .toUtf8();
        QCOMPARE(import(documentsJson(documents)).exitCode, 0);
        QVERIFY(test::damageAnIndexPage(m_db));
        QFile file(m_db);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Taken after the damage was done and before the tool runs, so the final comparison covers
        // the tool's work alone. The file is closed next so that the same object can be opened
        // again.
        const QByteArray before = file.readAll();
        file.close();
        writeFile(QStringLiteral("new.json"), documentsJson(R"({"name": "clients/new", "fields": {}})"));

        // Replaces text inside each argument. It only changes the import row, as the other two do
        // not hold this name.
        arguments.replaceInStrings(QStringLiteral("new.json"), path(QStringLiteral("new.json")));
        const Run r = run(arguments, input);
        QCOMPARE(r.exitCode, 1);
        // The three parts make up the advice: which condition was found, which check found it, and
        // the command that saves the readable documents.
        QVERIFY2(r.err.contains("is damaged") && r.err.contains("quick check") && r.err.contains("export --json"),
                 r.err.constData());
        QVERIFY(r.out.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Equal bytes show that the refusal came before any write, including one that SQLite could
        // make merely by opening a file for writing.
        QCOMPARE(file.readAll(), before);
    }

    void exportToFile()
    {
        QCOMPARE(import(documentsJson(R"({"name": "a/1", "fields": {"n": {"integerValue": "1"}}})")).exitCode, 0);
        const QString file = path(QStringLiteral("out.json"));
        const Run r = run({QStringLiteral("export"), QStringLiteral("--json"), file});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file must hold what the command prints without --json. Creation and update times
        // come from the store, so two exports of an unchanged store can be compared byte for byte.
        QCOMPARE(written.readAll(), exported());
    }

    void defaultDatabaseIsTheApplicationsFile()
    {
        const Run r = run({QStringLiteral("add-client"), QStringLiteral("nora@example.ma")}, "secret123\n", false);
        QCOMPARE(r.exitCode, 0);
        // The folder is the harness's XDG_DATA_HOME followed by the application's organisation and
        // name. If the two programs disagreed on it, accounts added by the tool would not show up
        // in the application.
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("data/Velora/Velora Desktop/velora.sqlite"))));
    }

    // Values keep their exact type, precision and map order through import and export.
    void importExportKeepsTypes()
    {
        // The fixture's fields are deliberately unsorted and its second document bears a full
        // resource name, so one import covers types, order and both forms of name.
        const QByteArray documents = documentsJson(typesFixture());
        const Run imported = import(documents);
        QVERIFY2(imported.exitCode == 0, imported.err.constData());

        {
            // The inner block closes this connection before the tool opens the same file again for
            // the export.
            Opened db(m_db);
            const auto a = db.get(QStringLiteral("kinds/a"));
            QVERIFY(a);
            const cloud::ValueMap &f = a->fields;
            // Compared as a list, so the order counts: the keys must come back as the import gave
            // them, not alphabetically.
            QCOMPARE(f.keys(),
                     (QStringList{"zeta", "alpha", "real", "big", "tiny", "negZero", "nan", "inf", "when", "offset",
                                  "text", "raw", "ref", "geo", "none", "flag", "list", "map"}));
            // zeta, alpha and real all hold the number one. Only the type tells the integer from
            // the two doubles, and a JSON reader that turns 1 into an integer would lose it for
            // alpha.
            QCOMPARE(f.value("zeta").type(), cloud::Value::Type::Integer);
            QCOMPARE(f.value("alpha").type(), cloud::Value::Type::Double);
            QCOMPARE(f.value("real").type(), cloud::Value::Type::Double);
            // The smallest 64-bit integer has no exact positive counterpart and needs more digits
            // than a double keeps exactly in general, so it catches a detour through either.
            QCOMPARE(f.value("big").toInteger(), std::numeric_limits<qint64>::min());
            QCOMPARE(f.value("tiny").toDouble(), 5e-324);
            // Negative zero compares equal to zero, so an equality check would pass even if the
            // sign were lost.
            QVERIFY(std::signbit(f.value("negZero").toDouble()));
            QVERIFY(std::isnan(f.value("nan").toDouble()));
            QCOMPARE(f.value("inf").toDouble(), -std::numeric_limits<double>::infinity());
            // The fixture has .123456789 seconds; the last three digits are dropped, not rounded,
            // which leaves 123456000 nanoseconds.
            QCOMPARE(f.value("when").toTimestamp().nanos, 123456000); // stored to the microsecond
            // 10:30 at +01:00 is 09:30 in UTC, the same second as "when", but without a fraction.
            // The offset is applied on import and not kept.
            QCOMPARE(f.value("offset").toTimestamp(), (cloud::Timestamp{f.value("when").toTimestamp().seconds, 0}));
            // The fixture mixes a plain accented letter, the same kind of letter as an escape, and
            // an emoji written as two surrogate escapes, which must be joined into one character
            // of four UTF-8 bytes.
            QCOMPARE(f.value("text").toString(), QString::fromUtf8("Salé \"ça\" é\n\xF0\x9F\x98\x80"));
            // The length is given because the first byte is zero: taken as a C string, the literal
            // would end before it began.
            QCOMPARE(f.value("raw").toBytes(), QByteArray("\x00\xff\x10\xff", 4));
            QCOMPARE(f.value("ref").type(), cloud::Value::Type::Reference);
            // The store keeps the short path. The project and database prefix is taken off on
            // import and put back on export, as the check on referenceValue below shows.
            QCOMPARE(f.value("ref").toString(), QStringLiteral("salons/s1"));
            QCOMPARE(f.value("geo").toGeoPoint(), (cloud::GeoPoint{33.5731, -7.5898}));
            // The second half tells a stored null from a field that was lost on the way.
            QVERIFY(f.value("none").isNull() && f.contains("none"));
            QCOMPARE(f.value("list").toList().size(), 3);
            QCOMPARE(f.value("list").toList()[0].type(), cloud::Value::Type::Integer);
            QCOMPARE(f.value("list").toList()[1].type(), cloud::Value::Type::Double);
            QCOMPARE(f.value("map").toMap().keys(), (QStringList{"m", "b", "a"}));
            QVERIFY(db.get(QStringLiteral("kinds/b/sub/c")));
        }

        // The export reads back into an identical store, and says the same thing again.
        const QByteArray first = exported();
        // The pattern runs over a line break, so it also fixes the export's layout: changing the
        // indentation breaks this check even if the values are right.
        QVERIFY(first.contains(R"("zeta": {
          "integerValue": "1")"));
        // The number is written as 1 and not 1.0, so the key doubleValue is all that keeps its
        // type when the export is read back.
        QVERIFY(first.contains(R"("alpha": {
          "doubleValue": 1)"));
        QVERIFY(first.contains(R"("referenceValue": "projects/demo-velora/databases/(default)/documents/salons/s1")"));
        QVERIFY(first.contains(R"("timestampValue": "2026-03-01T09:30:00.123456Z")"));
        // Exported names are short paths, even for the document that was imported under its full
        // resource name.
        QCOMPARE(namesOf(first), (QStringList{"kinds/a", "kinds/b/sub/c"}));

        // From here on m_db means the copy, and the helpers follow it. The first path is kept to
        // open both stores side by side at the end.
        const QString original = m_db;
        m_db = path(QStringLiteral("copy.sqlite"));
        const Run again = import(first);
        QVERIFY2(again.exitCode == 0, again.err.constData());
        const QByteArray second = exported();
        // createTime and updateTime say when a store wrote the document, so the copy's differ from
        // the original's. They are cut out of both texts before these are compared.
        auto withoutTimes = [](QByteArray json) {
            static const QRegularExpression times(QStringLiteral("\"(create|update)Time\": \"[^\"]*\""));
            return QString::fromUtf8(json).remove(times);
        };
        QCOMPARE(withoutTimes(second), withoutTimes(first));
        {
            Opened copy(m_db);
            Opened source(original);
            const auto a = copy.get(QStringLiteral("kinds/a"));
            const auto b = source.get(QStringLiteral("kinds/a"));
            QVERIFY(a && b);
            QCOMPARE(a->fields.keys(), b->fields.keys());
            // One of the fields is NaN, which is not equal to itself as a plain double, so this
            // holds only if the map's comparison treats two stored NaN values as the same.
            QVERIFY(a->fields == b->fields);
        }
    }

    void badImportChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        // Some rows put this valid document in front of a bad one. If the import wrote as it read,
        // kinds/new would be left in the store and show up in the second export.
        const QByteArray good = R"({"name": "kinds/new", "fields": {"n": {"integerValue": "1"}}})";
        QTest::newRow("not JSON") << QByteArray("{\"documents\": [") << QByteArray("malformed JSON");
        QTest::newRow("trailing text") << QByteArray(documentsJson(good) + " x") << QByteArray("malformed JSON");
        QTest::newRow("not an object") << QByteArray("[]") << QByteArray("documents");
        QTest::newRow("no name") << documentsJson(R"({"fields": {}})") << QByteArray("name");
        // One segment names a collection; a document path has an even number of them, such as
        // kinds/old.
        QTest::newRow("collection as name")
            << documentsJson(R"({"name": "kinds"})") << QByteArray("not a document path");
        // Positions count from zero: the valid document is documents[0], so the bad one is
        // documents[1]. The rest of the message leads to the field.
        QTest::newRow("real as integer") << documentsJson(
            good + R"(, {"name": "kinds/x", "fields": {"n": {"integerValue": "1.5"}}})")
                                         << QByteArray("documents[1].fields.n");
        // This is 2 to the power of 63, one more than the largest signed 64-bit integer.
        QTest::newRow("integer overflow")
            << documentsJson(R"({"name": "kinds/x", "fields": {"n": {"integerValue": "9223372036854775808"}}})")
            << QByteArray("64-bit");
        QTest::newRow("text as double") << documentsJson(
            R"({"name": "kinds/x", "fields": {"n": {"doubleValue": "abc"}}})")
                                        << QByteArray("doubleValue");
        QTest::newRow("bad time") << documentsJson(
            R"({"name": "kinds/x", "fields": {"t": {"timestampValue": "yesterday"}}})")
                                  << QByteArray("timestampValue");
        // The limit applies after conversion to UTC. Midnight at the start of year 1, one hour
        // ahead of UTC, is 23:00 on the day before, which falls outside year 1.
        QTest::newRow("time before year 1 in UTC")
            << documentsJson(R"({"name": "kinds/x", "fields": {"t": {"timestampValue": "0001-01-01T00:00:00+01:00"}}})")
            << QByteArray("years 1 and 9999");
        // The opposite end: adding 23 hours and 59 minutes to the last second of year 9999 gives
        // 23:58:59 on the first day of year 10000.
        QTest::newRow("time after year 9999 in UTC")
            << documentsJson(R"({"name": "kinds/x", "fields": {"t": {"timestampValue": "9999-12-31T23:59:59-23:59"}}})")
            << QByteArray("years 1 and 9999");
        QTest::newRow("unknown type") << documentsJson(R"({"name": "kinds/x", "fields": {"t": {"fooValue": 1}}})")
                                      << QByteArray("fooValue");
        QTest::newRow("two types") << documentsJson(
            R"({"name": "kinds/x", "fields": {"t": {"stringValue": "a", "integerValue": "1"}}})")
                                   << QByteArray("exactly one");
        QTest::newRow("bad base64") << documentsJson(R"({"name": "kinds/x", "fields": {"b": {"bytesValue": "!!"}}})")
                                    << QByteArray("base64");
        // The position has to go on through nested maps: the bad value is field k inside the map
        // m.
        QTest::newRow("bad nested value") << documentsJson(
            R"({"name": "kinds/x", "fields": {"m": {"mapValue": {"fields": {"k": {"booleanValue": "yes"}}}}}})")
                                          << QByteArray("fields.m.k");
        // Two entries for one path would make the outcome depend on their order, so the whole
        // import is refused, even though they are identical here.
        QTest::newRow("same document twice") << documentsJson(good + ", " + good) << QByteArray("twice");
        // Both entries have the same value, so the refusal rests on the repeated key. A parser
        // that silently keeps one of them would let this pass.
        QTest::newRow("duplicate field") << documentsJson(
            R"({"name": "kinds/x", "fields": {"a": {"nullValue": null}, "a": {"nullValue": null}}})")
                                         << QByteArray("duplicate");
        // The numbered documents take positions 0 to 699, so the bad one is at 700. With that many
        // documents before it, an import that commits in portions would already have saved some.
        QTest::newRow("bad last of many")
            << documentsJson(numberedDocuments(QStringLiteral("kinds"), 700)
                             + R"(, {"name": "kinds/z", "fields": {"i": {"integerValue": "x"}}})")
            << QByteArray("documents[700]");
    }

    void badImportChangesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        // The store gets a document first, so the comparison can also detect an import that clears
        // or replaces what was there.
        const Run setup = import(documentsJson(R"({"name": "kinds/old", "fields": {"n": {"integerValue": "7"}}})"));
        QVERIFY2(setup.exitCode == 0, setup.err.constData());
        const QByteArray before = exported();

        const Run r = import(json);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("velora-cloud: ") && r.err.contains(message), r.err.constData());
        // The export includes the stored times, so a document that was rewritten with the same
        // fields would be noticed too.
        QCOMPARE(exported(), before);
    }

    void largeImportIsWhole()
    {
        // Small documents in a large number: the count read back through the backend shows that
        // none was dropped between the first and the last.
        const Run r = import(documentsJson(numberedDocuments(QStringLiteral("bulk"), 1200)));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        Opened db(m_db);
        QCOMPARE(db.all(QStringLiteral("bulk")).size(), 1200);
    }

    void query_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("names");
        // Without an orderBy the results are expected in the order of their paths. a4 belongs to
        // another salon and is left out.
        QTest::newRow("equal") << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "appointments"}],
            "where": {"fieldFilter": {"field": {"fieldPath": "salonId"}, "op": "EQUAL", "value": {"stringValue": "s1"}}}}})")
                               << QStringList{"appointments/a1", "appointments/a2", "appointments/a3"};
        // The time bound keeps a2, at exactly 10:00, and a3; a1 is too early and a4 is in another
        // salon. Descending order puts a3 first and the limit of 1 drops a2.
        QTest::newRow("range, order, limit")
            << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "appointments"}],
            "where": {"compositeFilter": {"op": "AND", "filters": [
              {"fieldFilter": {"field": {"fieldPath": "salonId"}, "op": "EQUAL", "value": {"stringValue": "s1"}}},
              {"fieldFilter": {"field": {"fieldPath": "dateTime"}, "op": "GREATER_THAN_OR_EQUAL", "value": {"timestampValue": "2026-12-15T10:00:00Z"}}}]}},
            "orderBy": [{"field": {"fieldPath": "dateTime"}, "direction": "DESCENDING"}],
            "limit": 1}})")
            << QStringList{"appointments/a3"};
        // The limit may also come as an object with a value. a4 is cancelled and costs 40, a1 is
        // completed and costs 80. One price is an integer and the other a double, so the sort has
        // to compare them as numbers.
        QTest::newRow("in, limit object")
            << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "appointments"}],
            "where": {"fieldFilter": {"field": {"fieldPath": "status"}, "op": "IN", "value": {"arrayValue": {"values": [{"stringValue": "cancelled"}, {"stringValue": "completed"}]}}}},
            "orderBy": [{"field": {"fieldPath": "price"}}], "limit": {"value": 2}}})")
            << QStringList{"appointments/a4", "appointments/a1"};
        // The filter holds an integer while a2 stores 150 as a double: the types stay distinct in
        // the store but compare by value.
        QTest::newRow("integer equals real")
            << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "appointments"}],
            "where": {"fieldFilter": {"field": {"fieldPath": "price"}, "op": "EQUAL", "value": {"integerValue": "150"}}}}})")
            << QStringList{"appointments/a2"};
        // a1 and a2 carry the tag; the dotted path goes into the map meta, where a2 has room 2 and
        // is dropped. a3 and a4 have neither field.
        QTest::newRow("array contains, nested field")
            << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "appointments"}],
            "where": {"compositeFilter": {"op": "AND", "filters": [
              {"fieldFilter": {"field": {"fieldPath": "tags"}, "op": "ARRAY_CONTAINS", "value": {"stringValue": "vip"}}},
              {"fieldFilter": {"field": {"fieldPath": "meta.room"}, "op": "NOT_EQUAL", "value": {"integerValue": "2"}}}]}}}})")
            << QStringList{"appointments/a1"};
        // The parent limits the search to the messages of c1. m2 was sent a day before m1 and so
        // comes first, which is not the order of their names.
        QTest::newRow("parent") << QByteArray(
            R"({"parent": "projects/demo-velora/databases/(default)/documents/conversations/c1",
            "structuredQuery": {"from": [{"collectionId": "messages"}], "orderBy": [{"field": {"fieldPath": "sentAt"}}]}})")
                                << QStringList{"conversations/c1/messages/m2", "conversations/c1/messages/m1"};
        // A parent may be a short path. Nothing is stored under c2, so the result is empty and
        // still a success; the message under c3 must not turn up.
        QTest::newRow("bare parent") << QByteArray(R"({"parent": "conversations/c2",
            "structuredQuery": {"from": [{"collectionId": "messages"}]}})")
                                     << QStringList{};
    }

    void query()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, names);
        // One data set serves the whole table. c3 has a message but no document of its own, as a
        // nested document does not need its parent to exist.
        const Run setup = import(documentsJson(R"(
          {"name": "appointments/a1", "fields": {"salonId": {"stringValue": "s1"}, "dateTime": {"timestampValue": "2026-12-15T09:00:00Z"},
            "status": {"stringValue": "completed"}, "price": {"doubleValue": 80}, "tags": {"arrayValue": {"values": [{"stringValue": "vip"}]}},
            "meta": {"mapValue": {"fields": {"room": {"integerValue": "1"}}}}}},
          {"name": "appointments/a2", "fields": {"salonId": {"stringValue": "s1"}, "dateTime": {"timestampValue": "2026-12-15T10:00:00Z"},
            "status": {"stringValue": "upcoming"}, "price": {"doubleValue": 150}, "tags": {"arrayValue": {"values": [{"stringValue": "vip"}]}},
            "meta": {"mapValue": {"fields": {"room": {"integerValue": "2"}}}}}},
          {"name": "appointments/a3", "fields": {"salonId": {"stringValue": "s1"}, "dateTime": {"timestampValue": "2026-12-15T11:30:00.5Z"},
            "status": {"stringValue": "upcoming"}, "price": {"doubleValue": 350}}},
          {"name": "appointments/a4", "fields": {"salonId": {"stringValue": "s2"}, "dateTime": {"timestampValue": "2026-12-15T10:00:00Z"},
            "status": {"stringValue": "cancelled"}, "price": {"integerValue": "40"}}},
          {"name": "conversations/c1", "fields": {}},
          {"name": "conversations/c1/messages/m1", "fields": {"sentAt": {"timestampValue": "2026-12-15T10:00:00Z"}}},
          {"name": "conversations/c1/messages/m2", "fields": {"sentAt": {"timestampValue": "2026-12-14T10:00:00Z"}}},
          {"name": "conversations/c3/messages/m3", "fields": {"sentAt": {"timestampValue": "2026-12-14T10:00:00Z"}}}
        )"));
        QVERIFY2(setup.exitCode == 0, setup.err.constData());
        const Run r = query(json);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Lists are compared in order, so a correct selection in the wrong sequence fails.
        QCOMPARE(namesOf(r.out), names);
    }

    void nullAndNaNFilters_data()
    {
        QTest::addColumn<QByteArray>("where");
        QTest::addColumn<QStringList>("names");
        // Builds a filter that has an operator and no value, the form made for tests on null and
        // NaN. The next lambda builds the form with a value, so the same question can be asked
        // both ways.
        const auto unary = [](const char *op) {
            return QByteArray("{\"unaryFilter\": {\"field\": {\"fieldPath\": \"v\"}, \"op\": \"") + op + "\"}}";
        };
        const auto raw = [](const char *op, const char *value) {
            return QByteArray("{\"fieldFilter\": {\"field\": {\"fieldPath\": \"v\"}, \"op\": \"") + op
                + "\", \"value\": " + value + "}}";
        };
        const char *null = R"({"nullValue": null})";
        const char *nan = R"({"doubleValue": "NaN"})";
        // Google's emulator's answers.
        QTest::newRow("IS_NULL") << unary("IS_NULL") << QStringList{"odd/null"};
        QTest::newRow("IS_NAN") << unary("IS_NAN") << QStringList{"odd/nan"};
        // A document that lacks the field is not a match: odd/lacks has no v, and the field must
        // exist before it can be other than null. The same goes for the negative filters below.
        QTest::newRow("IS_NOT_NULL") << unary("IS_NOT_NULL") << QStringList{"odd/nan", "odd/one", "odd/str"};
        QTest::newRow("IS_NOT_NAN") << unary("IS_NOT_NAN") << QStringList{"odd/one", "odd/str"};
        QTest::newRow("EQUAL null") << raw("EQUAL", null) << QStringList{};
        // NaN is equal to nothing, itself included, so this finds no document and NOT_EQUAL with
        // NaN finds odd/nan along with the others. Null is left out even there.
        QTest::newRow("EQUAL NaN") << raw("EQUAL", nan) << QStringList{};
        QTest::newRow("NOT_EQUAL null") << raw("NOT_EQUAL", null) << QStringList{};
        QTest::newRow("NOT_EQUAL NaN") << raw("NOT_EQUAL", nan) << QStringList{"odd/nan", "odd/one", "odd/str"};
        // Both filters must hold, and the first matches nothing. It must keep that meaning when it
        // stands beside another filter on the same field.
        QTest::newRow("EQUAL null beside IS_NOT_NULL")
            << QByteArray(R"({"compositeFilter": {"op": "AND", "filters": [)") + raw("EQUAL", null) + ", "
                + unary("IS_NOT_NULL") + "]}}"
            << QStringList{};
    }

    // The wire's filters mean what they mean on the wire, where == null means IS_NULL in the
    // application's own queries.
    void nullAndNaNFilters()
    {
        QFETCH(QByteArray, where);
        QFETCH(QStringList, names);
        const Run setup = import(documentsJson(R"(
          {"name": "odd/null", "fields": {"v": {"nullValue": null}}},
          {"name": "odd/nan", "fields": {"v": {"doubleValue": "NaN"}}},
          {"name": "odd/one", "fields": {"v": {"integerValue": "1"}}},
          {"name": "odd/str", "fields": {"v": {"stringValue": "x"}}},
          {"name": "odd/lacks", "fields": {"w": {"integerValue": "1"}}}
        )"));
        QVERIFY2(setup.exitCode == 0, setup.err.constData());
        // The filter is inserted as JSON text, so the trailing braces close the structured query
        // and the request around it.
        const Run r = query(R"({"structuredQuery": {"from": [{"collectionId": "odd"}], "where": )" + where + "}}");
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(namesOf(r.out), names);
    }

    void queryOutputKeepsTypes()
    {
        QVERIFY(import(documentsJson(
                           R"({"name": "kinds/a", "fields": {"b": {"integerValue": "3"}, "a": {"doubleValue": 3}}})"))
                    .exitCode
                == 0);
        const Run r = query(R"({"structuredQuery": {"from": [{"collectionId": "kinds"}]}})");
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // The field b comes before a in the stored document. A sorted output would fail below, as
        // would one that writes both threes with the same type.
        const qsizetype b = r.out.indexOf(R"("b": {
          "integerValue": "3")");
        const qsizetype a = r.out.indexOf(R"("a": {
          "doubleValue": 3)");
        // A text that is not found gives -1, so these two comparisons check that both fields are
        // present as well as their order.
        QVERIFY2(b > 0 && a > b, r.out.constData());
    }

    void badQuery_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("malformed") << QByteArray(R"({"structuredQuery": )") << QByteArray("malformed JSON");
        QTest::newRow("no from") << QByteArray(R"({"structuredQuery": {}})") << QByteArray("from");
        // The value in this row is valid, which leaves the operator as the thing to complain
        // about. The message has to name it.
        QTest::newRow("unknown operator") << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "a"}],
            "where": {"fieldFilter": {"field": {"fieldPath": "x"}, "op": "LIKE", "value": {"nullValue": null}}}}})")
                                          << QByteArray("LIKE");
        // OR is refused outright. Reading its filters as AND would return a plausible but wrong
        // list of documents.
        QTest::newRow("or") << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "a"}],
            "where": {"compositeFilter": {"op": "OR", "filters": [{"fieldFilter": {"field": {"fieldPath": "x"}, "op": "EQUAL", "value": {"nullValue": null}}}]}}}})")
                            << QByteArray("not supported");
        QTest::newRow("unknown unary operator") << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "a"}],
            "where": {"unaryFilter": {"op": "IS_EMPTY", "field": {"fieldPath": "x"}}}}})")
                                                << QByteArray("IS_EMPTY");
        QTest::newRow("unary filter with a value")
            << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "a"}],
            "where": {"unaryFilter": {"op": "IS_NULL", "field": {"fieldPath": "x"}, "value": {"nullValue": null}}}}})")
            << QByteArray("value");
        // allDescendants asks for collections of that name at any depth. Ignoring the flag would
        // search the top level alone and hide the rest, so it is an error.
        QTest::newRow("collection group")
            << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "a", "allDescendants": true}]}})")
            << QByteArray("not supported");
        QTest::newRow("negative limit") << QByteArray(
            R"({"structuredQuery": {"from": [{"collectionId": "a"}], "limit": -1}})")
                                        << QByteArray("limit");
        QTest::newRow("wrong value type") << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "a"}],
            "where": {"fieldFilter": {"field": {"fieldPath": "x"}, "op": "EQUAL", "value": {"integerValue": true}}}}})")
                                          << QByteArray("integerValue");
        // The list has no values at all. The message names the query as a whole instead of a
        // single field.
        QTest::newRow("empty in") << QByteArray(R"({"structuredQuery": {"from": [{"collectionId": "a"}],
            "where": {"fieldFilter": {"field": {"fieldPath": "x"}, "op": "IN", "value": {"arrayValue": {}}}}}})")
                                  << QByteArray("structuredQuery");
        // A parent has to be a document; one segment is a collection, so the nested path built
        // from it would not be valid.
        QTest::newRow("parent is a collection")
            << QByteArray(R"({"parent": "conversations", "structuredQuery": {"from": [{"collectionId": "a"}]}})")
            << QByteArray("parent");
    }

    void badQuery()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        // Gives the query a store to open. On a missing file the tool would report the absent
        // database instead of the mistake in the query.
        QVERIFY(import(documentsJson(R"({"name": "a/1", "fields": {}})")).exitCode == 0);
        const QByteArray before = exported();
        const Run r = query(json);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("velora-cloud: ") && r.err.contains(message), r.err.constData());
        // Standard output stays empty on failure, so a script that reads it cannot take an error
        // for a result.
        QVERIFY(r.out.isEmpty());
        QCOMPARE(exported(), before);
    }

    void addOwnerCreatesAccountProfileAndSalon()
    {
        const Run r = run({QStringLiteral("add-owner"), QStringLiteral("nora@example.ma"), QStringLiteral("--salon"),
                           QStringLiteral("Chez Nora")},
                          "secret123\n");
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(!r.out.contains("secret123"));

        Opened db(m_db);
        embedded::AuthAccounts accounts(db.sqlite());
        // Signing in proves that the stored password works and gives the uid, which links the
        // three records: it is the last part of the profile's path and the ownerId of the salon.
        const QString uid = accounts.signIn(QStringLiteral("nora@example.ma"), QStringLiteral("secret123")).uid;
        QVERIFY(!uid.isEmpty());
        const auto profile = db.get(QStringLiteral("users/") + uid);
        QVERIFY(profile);
        QCOMPARE(profile->fields.value("userType").toString(), QStringLiteral("owner"));
        QCOMPARE(profile->fields.value("email").toString(), QStringLiteral("nora@example.ma"));
        // The type matters: a time saved as text would not sort or compare with the timestamps of
        // other documents.
        QCOMPARE(profile->fields.value("createdAt").type(), cloud::Value::Type::Timestamp);
        const QList<cloud::DocumentData> salons = db.where(QStringLiteral("salons"), QStringLiteral("ownerId"), uid);
        QCOMPARE(salons.size(), 1);
        QCOMPARE(salons.first().fields.value("name").toString(), QStringLiteral("Chez Nora"));
        QCOMPARE(salons.first().fields.value("createdAt").type(), cloud::Value::Type::Timestamp);
        QCOMPARE(salons.first().fields.value("timezone").toString(), QStringLiteral("Africa/Casablanca"));
    }

    void addClientCreatesClientProfile()
    {
        const Run r = run({QStringLiteral("add-client"), QStringLiteral("ilham@example.ma")}, "motdepasse\n");
        QVERIFY2(r.exitCode == 0, r.err.constData());
        Opened db(m_db);
        const QList<cloud::DocumentData> users =
            db.where(QStringLiteral("users"), QStringLiteral("email"), "ilham@example.ma");
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().fields.value("userType").toString(), QStringLiteral("client"));
        // The profile's type is client, and no salon may be created along with it.
        QVERIFY(db.all(QStringLiteral("salons")).isEmpty());
    }

    void sameEmailTwiceIsRefused()
    {
        const QStringList owner{QStringLiteral("add-owner"), QStringLiteral("nora@example.ma"),
                                QStringLiteral("--salon"), QStringLiteral("Chez Nora")};
        QCOMPARE(run(owner, "secret123\n").exitCode, 0);
        // Taken after the first account exists. Comparing it at the end shows that the refused run
        // left no second profile and no second salon behind.
        const QByteArray before = exported();
        // The same address in other letter case, with another salon and password: accounts are
        // matched without regard to case.
        const Run again = run({QStringLiteral("add-owner"), QStringLiteral("NORA@example.ma"),
                               QStringLiteral("--salon"), QStringLiteral("Autre")},
                              "other1234\n");
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains("already exists"), again.err.constData());
        QCOMPARE(exported(), before);
    }

    void seedDemo()
    {
        const Run r = run({QStringLiteral("seed-demo")}, "demo-password\n");
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(r.out.contains("demo@velora.app"));
        QVERIFY(r.out.contains("the password you gave"));
        // The summary may say that the given password applies but must not repeat it, since output
        // often ends up in logs.
        QVERIFY(!r.out.contains("demo-password"));

        Opened db(m_db);
        embedded::AuthAccounts accounts(db.sqlite());
        const QString uid = accounts.signIn(QStringLiteral("demo@velora.app"), QStringLiteral("demo-password")).uid;
        QCOMPARE(db.get(QStringLiteral("users/") + uid)->fields.value("userType").toString(), QStringLiteral("owner"));
        const QList<cloud::DocumentData> salons = db.where(QStringLiteral("salons"), QStringLiteral("ownerId"), uid);
        QCOMPARE(salons.size(), 1);
        const cloud::ValueMap &salon = salons.first().fields;
        // A path such as salons/s1 has the id as its second part, which is number 1 when counting
        // from zero. The other collections refer to the salon by this id and not by its path.
        const QString salonId = salons.first().path.section(QLatin1Char('/'), 1, 1);
        QCOMPARE(salon.value("servicePacks").toList().size(), 2);
        // One service with options is enough; the demo must show the feature somewhere, not in a
        // fixed place.
        bool hasOptions = false;
        for (const cloud::Value &service : salon.value("services").toList())
            hasOptions = hasOptions || !service.toMap().value("options").toList().isEmpty();
        QVERIFY(hasOptions);
        // The map keeps the order in which it was written. Sorted French day names would begin
        // with dimanche, so this notices a lost order.
        QCOMPARE(salon.value("workingHours").toMap().keys().first(), QStringLiteral("lundi"));
        QCOMPARE(db.all(salons.first().path + QStringLiteral("/teamMembers")).size(), 4);
        QVERIFY(!db.all(salons.first().path + QStringLiteral("/clientSummaries")).isEmpty());

        // A month of appointments around today, at the salon's opening hours on its wall clock.
        const QList<cloud::DocumentData> appointments =
            db.where(QStringLiteral("appointments"), QStringLiteral("salonId"), salonId);
        QVERIFY(appointments.size() > 40);
        QSet<QString> statuses;
        QSet<QString> members;
        const QDate today = QDate::currentDate();
        for (const cloud::DocumentData &a : appointments) {
            statuses.insert(a.fields.value("status").toString());
            members.insert(a.fields.value("assignedMemberId").toString());
            // The stored instant is checked on its UTC clock, with no conversion to the salon's
            // time zone. Shifting the hours by that zone before storing them would change what is
            // compared here.
            const QDateTime at = a.fields.value("dateTime").toTimestamp().toDateTime();
            QCOMPARE(at.timeSpec(), Qt::UTC);
            QVERIFY2(at.time() >= QTime(9, 30) && at.time() < QTime(20, 0), qPrintable(at.toString(Qt::ISODate)));
            // Up to 16 days before or after today, so the month moves along with the day on which
            // the demo is made.
            QVERIFY(qAbs(at.date().daysTo(today)) <= 16);
            QCOMPARE(a.fields.value("price").type(), cloud::Value::Type::Double);
            QCOMPARE(a.fields.value("durationMinutes").type(), cloud::Value::Type::Integer);
            // The client's contact details lie in a separate document under the appointment, and
            // each appointment must have one.
            QVERIFY(db.get(a.path + QStringLiteral("/private/contact")));
        }
        // Three statuses have to occur, and others may. The orders further down are stricter:
        // their set must match exactly.
        QVERIFY(statuses.contains("completed") && statuses.contains("upcoming") && statuses.contains("cancelled"));
        // As many as the salon has team members. An appointment without a member would add an
        // empty string to the set and count as one more.
        QCOMPARE(members.size(), 4);

        QSet<QString> orderStatuses;
        for (const cloud::DocumentData &o : db.where(QStringLiteral("orders"), QStringLiteral("salonId"), salonId))
            orderStatuses.insert(o.fields.value("status").toString());
        QCOMPARE(orderStatuses, (QSet<QString>{"pending", "confirmed", "delivered", "cancelled"}));
        QVERIFY(!db.where(QStringLiteral("products"), QStringLiteral("salonId"), salonId).isEmpty());
        QVERIFY(!db.where(QStringLiteral("promotions"), QStringLiteral("salonId"), salonId).isEmpty());
        QVERIFY(!db.where(QStringLiteral("inventory"), QStringLiteral("salonId"), salonId).isEmpty());
        QVERIFY(!db.where(QStringLiteral("charges"), QStringLiteral("salonId"), salonId).isEmpty());

        const QList<cloud::DocumentData> conversations =
            db.where(QStringLiteral("conversations"), QStringLiteral("salonId"), salonId);
        QVERIFY(conversations.size() >= 2);
        // The messages page lists the conversations whose owner is the salon's document.
        QSet<QString> requestStatuses;
        QString approvedClient;
        for (const cloud::DocumentData &c : conversations) {
            // A conversation's id is the client and the salon joined by an underscore. The lookup
            // of the approved client below takes it apart again.
            QVERIFY(c.path.endsWith(QLatin1Char('_') + salonId));
            QCOMPARE(c.fields.value("ownerId").toString(), salonId);
            for (const cloud::DocumentData &m : db.all(c.path + QStringLiteral("/messages"))) {
                if (m.fields.value("type").toString() != QLatin1String("custom_request"))
                    continue;
                const QString status = m.fields.value("customRequestStatus").toString();
                // Each status may occur once over all the conversations. A second approved request
                // would make approvedClient ambiguous.
                QVERIFY2(!requestStatuses.contains(status), qPrintable(status));
                requestStatuses.insert(status);
                // For conversations/u7_s1, the part after the first slash is u7_s1, and the part
                // before the first underscore is u7, the client.
                if (status == QLatin1String("approved"))
                    approvedClient = c.path.section(QLatin1Char('/'), 1).section(QLatin1Char('_'), 0, 0);
            }
        }
        QCOMPARE(requestStatuses, (QSet<QString>{"pending", "approved", "rejected"}));
        // The accepted request's service is reserved to its client.
        int clientOnly = 0;
        for (const cloud::Value &service : salon.value("services").toList()) {
            const cloud::ValueList visibleTo = service.toMap().value("visibleTo").toList();
            if (!visibleTo.isEmpty()) {
                ++clientOnly;
                // The list must hold that one client and nobody else. If no approved request was
                // found, approvedClient is still empty and the comparison fails.
                QCOMPARE(visibleTo, (cloud::ValueList{cloud::Value(approvedClient)}));
            }
        }
        // One approved request, so one reserved service. This also catches a demo without any, for
        // which the loop would check nothing.
        QCOMPARE(clientOnly, 1);
    }

    void seedDemoTwiceIsRefused()
    {
        QCOMPARE(run({QStringLiteral("seed-demo")}, "demo-password\n").exitCode, 0);
        const QByteArray before = exported();
        const Run again = run({QStringLiteral("seed-demo")}, "demo-password\n");
        QCOMPARE(again.exitCode, 1);
        // The refusal names the default demo address, because that account is what stands in the
        // way.
        QVERIFY2(again.err.startsWith("velora-cloud: ") && again.err.contains("demo@velora.app"),
                 again.err.constData());
        QCOMPARE(exported(), before);

        // The same store accepts a second demo under another address, so the refusal depends on
        // the account and not on the store already holding data.
        const Run other =
            run({QStringLiteral("seed-demo"), QStringLiteral("--email"), QStringLiteral("autre@velora.app")},
                "demo-password\n");
        QVERIFY2(other.exitCode == 0, other.err.constData());
    }

    // The demo opens in French on any computer, and leaves a language chosen in the application.
    void seedDemoOpensTheApplicationInFrench()
    {
        // The harness points XDG_CONFIG_HOME at the config folder in m_dir; below it come the
        // organisation and the application's name, as QSettings lays them out.
        const QString file = path(QStringLiteral("config/Velora/Velora Desktop.conf"));
        // Earlier tests also seed a demo in the shared folder and may have left a language here.
        // Without the removal, the first check could pass on their value.
        QFile::remove(file);
        QCOMPARE(run({QStringLiteral("seed-demo")}, "demo-password\n").exitCode, 0);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("app_locale")).toString(),
                 QStringLiteral("fr"));

        // The temporary object is destroyed at the end of the statement, which writes the value to
        // disk before the tool starts. It plays the part of a user who chose Arabic.
        QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("app_locale"), QStringLiteral("ar"));
        const Run other =
            run({QStringLiteral("seed-demo"), QStringLiteral("--email"), QStringLiteral("autre@velora.app")},
                "demo-password\n");
        QVERIFY2(other.exitCode == 0, other.err.constData());
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("app_locale")).toString(),
                 QStringLiteral("ar"));
    }

    void outboxListsMessagesOldestFirst()
    {
        // Creates the store. The outbox command refuses a missing file, and the messages below are
        // posted straight into this one.
        QCOMPARE(run({QStringLiteral("add-client"), QStringLiteral("ilham@example.ma")}, "motdepasse\n").exitCode, 0);
        {
            // Posting in-process stands in for the application. The block ends the connection
            // before the tool reads the file.
            embedded::Outbox outbox(embedded::SqliteDatabase::open(m_db));
            outbox.post(QStringLiteral("password-reset"), QStringLiteral("ilham@example.ma"),
                        QStringLiteral("Code de réinitialisation : 482913"));
            outbox.post(QStringLiteral("whatsapp-code"), QStringLiteral("+212600000001"),
                        QStringLiteral("Votre code : 1234"));
        }
        const Run r = run({QStringLiteral("outbox")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QString out = QString::fromUtf8(r.out);
        const qsizetype first = out.indexOf(QStringLiteral("password-reset"));
        const qsizetype second = out.indexOf(QStringLiteral("whatsapp-code"));
        // A missing text gives -1, so the first comparison is needed too: without it, a lost first
        // message would still seem to come before the second.
        QVERIFY2(first >= 0 && second > first, r.out.constData());
        QVERIFY(out.contains(QStringLiteral("ilham@example.ma")));
        QVERIFY(out.contains(QStringLiteral("Code de réinitialisation : 482913")));
        QVERIFY(out.contains(QStringLiteral("+212600000001")));
        QVERIFY(out.contains(QString::number(QDate::currentDate().year())));
    }

    // The outbox shows the last day only, even when nothing was posted since.
    void outboxShowsTheLastDay()
    {
        QCOMPARE(run({QStringLiteral("add-client"), QStringLiteral("ilham@example.ma")}, "motdepasse\n").exitCode, 0);
        // The outbox takes its clock as an argument. This one runs behind by the retention time
        // plus 60 seconds, so the message is a minute too old by the time the tool looks.
        embedded::Outbox(embedded::SqliteDatabase::open(m_db), [] {
            return QDateTime::currentDateTimeUtc().addSecs(-embedded::Outbox::kRetentionSeconds - 60);
        }).post(QStringLiteral("whatsapp-code"), QStringLiteral("+212600000001"), QStringLiteral("Votre code : 1234"));
        const Run r = run({QStringLiteral("outbox")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // The text must be gone and the outbox reported as empty, with exit code 0: an expired
        // message is not an error.
        QVERIFY2(!r.out.contains("1234") && r.out.contains("empty"), r.out.constData());
    }

    // One damaged document: the export fails, and says which document it is.
    void exportNamesTheDamagedDocument()
    {
        QCOMPARE(import(documentsJson(R"({"name": "kinds/good", "fields": {"n": {"integerValue": "1"}}},
                                        {"name": "kinds/bad", "fields": {"n": {"integerValue": "2"}}})"))
                     .exitCode,
                 0);
        // Writes past the document layer, which would not store such bytes. The database file
        // itself stays sound, so only the decoding of this one document can fail. The temporary
        // connection lasts until the statement has run.
        embedded::SqliteDatabase::open(m_db)
            ->prepare("UPDATE documents SET data = x'01ff7f' WHERE path = 'kinds/bad'")
            .run();
        const Run r = run({QStringLiteral("export")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("kinds/bad") && r.err.contains("damaged"), r.err.constData());
        // The good document must not be printed either: a partial export on standard output could
        // be taken for a complete backup.
        QVERIFY(r.out.isEmpty());
    }

    // A rejected value is quoted by its beginning only, whatever its size.
    void messagesQuoteAShortPrefix_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("json");
        // Four mebibytes, so that a message quoting the value in full would be far over the limit
        // checked below.
        const QByteArray huge(4 * 1024 * 1024, 'x');
        QTest::newRow("document name") << QStringList{"import"} << documentsJson(R"({"name": ")" + huge + R"("})");
        QTest::newRow("field name") << QStringList{
            "import"} << documentsJson(R"({"name": "a/b", "fields": {")" + huge + R"(": {"fooValue": 1}}})");
        // The leading 1 makes it start like a number, so the value is rejected for what follows
        // and the message has to quote its beginning.
        QTest::newRow("integer") << QStringList{
            "import"} << documentsJson(R"({"name": "a/b", "fields": {"n": {"integerValue": "1)" + huge + R"("}}})");
        // One argument may not exceed 128 KiB.
        QTest::newRow("command") << QStringList{QString(100 * 1024, QLatin1Char('x'))} << QByteArray();
    }

    void messagesQuoteAShortPrefix()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, json);
        // The row with the long command has no JSON and needs no file, as the command itself is
        // the rejected value.
        if (!json.isEmpty())
            arguments << QStringLiteral("--json") << writeFile(QStringLiteral("in.json"), json);
        const Run r = run(arguments);
        // The import rows fail with 1 and the unknown command with 2.
        QVERIFY(r.exitCode == 1 || r.exitCode == 2);
        // Ten x in a row show that the value is quoted at all, so leaving it out does not count as
        // shortening it. The log gets the first 500 bytes at most.
        QVERIFY2(r.err.startsWith("velora-cloud: ") && r.err.contains("xxxxxxxxxx"), r.err.left(500).constData());
        QVERIFY2(r.err.size() < 4000, QByteArray::number(r.err.size()).constData());
        QVERIFY(!QFile::exists(m_db));
    }

    // Editors on Windows save JSON with a UTF-8 byte-order mark.
    void importAcceptsAByteOrderMark()
    {
        // The three bytes are the mark in UTF-8. They stand before the opening brace, where a
        // strict JSON parser would report malformed text.
        const Run r =
            import("\xEF\xBB\xBF" + documentsJson(R"({"name": "kinds/a", "fields": {"t": {"stringValue": "é"}}})"));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        Opened db(m_db);
        QCOMPARE(db.get(QStringLiteral("kinds/a"))->fields.value("t").toString(), QStringLiteral("é"));
    }

    // The code that "Mot de passe oublié ?" puts in the outbox sets a new password through the tool.
    void resetPasswordWithTheOutboxCode()
    {
        QCOMPARE(run({QStringLiteral("add-client"), QStringLiteral("ilham@example.ma")}, "old-secret\n").exitCode, 0);
        // Requested in-process, as the application would do it; the tool only consumes the code.
        const QString code = requestReset(QStringLiteral("ilham@example.ma"));
        QString refreshToken;
        {
            Opened db(m_db);
            // A session from before the reset, kept to test that it ends with the old password.
            refreshToken = embedded::AuthAccounts(db.sqlite())
                               .signIn(QStringLiteral("ilham@example.ma"), QStringLiteral("old-secret"))
                               .refreshToken;
        }

        // The address is typed with a capital on purpose: the account is found regardless of case,
        // and the tool's answer repeats the address as it was typed. The input has the code on the
        // first line and the new password on the second.
        const Run r = run({QStringLiteral("reset-password"), QStringLiteral("Ilham@example.ma")},
                          code.toUtf8() + "\nnew-secret\n");
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(r.out.contains("Ilham@example.ma"));
        QVERIFY(!r.out.contains("new-secret") && !r.out.contains(code.toUtf8()));
        QCOMPARE(signInCode(QStringLiteral("ilham@example.ma"), QStringLiteral("new-secret")), QString());
        QCOMPARE(signInCode(QStringLiteral("ilham@example.ma"), QStringLiteral("old-secret")),
                 QStringLiteral("wrong-password"));
        {
            // The sessions of the old password are over.
            Opened db(m_db);
            // Refreshing must throw. A token that still worked would keep someone signed in who
            // knew only the replaced password.
            QVERIFY_THROWS_EXCEPTION(auth::AuthError, embedded::AuthAccounts(db.sqlite()).refresh(refreshToken));
        }
        // A code serves once.
        const Run again = run({QStringLiteral("reset-password"), QStringLiteral("ilham@example.ma")},
                              code.toUtf8() + "\nthird-secret\n");
        QCOMPARE(again.exitCode, 1);
        // The failed second attempt must not have set its password, so the one from the first
        // reset still signs in.
        QCOMPARE(signInCode(QStringLiteral("ilham@example.ma"), QStringLiteral("new-secret")), QString());
    }

    void resetPasswordFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input"); // CODE stands for the code sent to ilham@example.ma
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("wrong code") << QStringList{"ilham@example.ma"} << QByteArray("not-the-code\nnew-secret\n") << 1
                                    << QByteArray("not a reset code");
        // This account exists and the code is genuine, but it was sent to the other address. A
        // code is bound to its account.
        QTest::newRow("code of another address")
            << QStringList{"bob@example.ma"} << QByteArray("CODE\nnew-secret\n") << 1 << QByteArray("not a reset code");
        // The code is asked for before the password, so an empty input is reported as a missing
        // code; the next row gives the code and is told about the password.
        QTest::newRow("no code") << QStringList{"ilham@example.ma"} << QByteArray() << 1 << QByteArray("reset code");
        QTest::newRow("no password") << QStringList{"ilham@example.ma"} << QByteArray("CODE\n") << 1
                                     << QByteArray("password");
        QTest::newRow("short password") << QStringList{"ilham@example.ma"} << QByteArray("CODE\nabc\n") << 1
                                        << QByteArray("at least 6");
        // The sole row with exit code 2: like a password, a code belongs on standard input, and an
        // additional argument is a usage error.
        QTest::newRow("code as an argument") << QStringList{"ilham@example.ma", "CODE"} << QByteArray("new-secret\n")
                                             << 2 << QByteArray("unexpected argument");
        // The message is the same as for a wrong code, so the answer does not tell whether the
        // address has an account.
        QTest::newRow("unknown address") << QStringList{"nobody@example.ma"} << QByteArray("CODE\nnew-secret\n") << 1
                                         << QByteArray("not a reset code");
    }

    // A refused reset changes no password and leaves the code usable.
    void resetPasswordFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QCOMPARE(run({QStringLiteral("add-client"), QStringLiteral("ilham@example.ma")}, "old-secret\n").exitCode, 0);
        QCOMPARE(run({QStringLiteral("add-client"), QStringLiteral("bob@example.ma")}, "bob-secret\n").exitCode, 0);
        const QString code = requestReset(QStringLiteral("ilham@example.ma"));
        // The code is known only after the request, so the rows hold a placeholder. The match is
        // case-sensitive, which leaves the lower-case text of the wrong-code row as it is.
        arguments.replaceInStrings(QStringLiteral("CODE"), code);
        input.replace("CODE", code.toUtf8());

        const Run r = run(QStringList{QStringLiteral("reset-password")} + arguments, input);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.startsWith("velora-cloud: ") && r.err.contains(message), r.err.constData());
        // Both accounts are tried, because the row with the other address could have changed
        // either of them.
        QCOMPARE(signInCode(QStringLiteral("ilham@example.ma"), QStringLiteral("old-secret")), QString());
        QCOMPARE(signInCode(QStringLiteral("bob@example.ma"), QStringLiteral("bob-secret")), QString());
        // The real code is used last. It still has to work, which shows that the refused attempt
        // did not use it up.
        const Run later = run({QStringLiteral("reset-password"), QStringLiteral("ilham@example.ma")},
                              code.toUtf8() + "\nnew-secret\n");
        QVERIFY2(later.exitCode == 0, later.err.constData());
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(ToolTest)
#include "tool_test.moc"
