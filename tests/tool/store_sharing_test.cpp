// The admin tool on a store that other programs use at the same time: other runs of the tool,
// the application, an import in progress.

#include "tool/tool_harness.h"

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/embedded/sqlite_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kEmail = QStringLiteral("nora@example.ma");
const QByteArray kPassword = "secret123";

// A run of the tool, started and left running; its standard input stays open until finish().
class RunningTool
{
public:
    RunningTool(const QTemporaryDir &dir, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        m_process.setProcessEnvironment(environment);
        m_process.start(qEnvironmentVariable("VELORA_CLOUD"), arguments);
    }

    bool started() { return m_process.waitForStarted(); }
    void write(const QByteArray &input)
    {
        m_process.write(input);
        m_process.closeWriteChannel();
    }
    Run finish()
    {
        m_process.waitForFinished(120000);
        Run result;
        result.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        result.out = m_process.readAllStandardOutput();
        result.err = m_process.readAllStandardError();
        return result;
    }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

QStringList addOwner(const QString &db, const QString &email)
{
    return {QStringLiteral("--db"),     db, QStringLiteral("add-owner"), email, QStringLiteral("--salon"),
            QStringLiteral("Chez Nora")};
}

// The code of a refused sign-in, empty for a sign-in that works.
QString signInCode(const QString &db, const QString &email)
{
    if (!QFile::exists(db))
        return QStringLiteral("no store");
    Opened opened(db);
    try {
        embedded::AuthAccounts(opened.sqlite()).signIn(email, QString::fromLatin1(kPassword));
    } catch (const auth::AuthError &error) {
        return error.code();
    }
    return {};
}

} // namespace

class StoreSharingTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(!qEnvironmentVariable("VELORA_CLOUD").isEmpty());
    }

    // Two runs create the same account on a store that does not exist yet: one of them fails,
    // and the store the other one made stays.
    void concurrentAddOwnerKeepsTheStore()
    {
        for (int round = 0; round < 10; ++round) {
            const QString db = m_dir.filePath(QStringLiteral("race-%1/velora.sqlite").arg(round));
            RunningTool first(m_dir, addOwner(db, kEmail));
            RunningTool second(m_dir, addOwner(db, kEmail));
            QVERIFY(first.started() && second.started());
            first.write(kPassword + '\n');
            second.write(kPassword + '\n');
            const Run a = first.finish();
            const Run b = second.finish();
            QVERIFY2((a.exitCode == 0) != (b.exitCode == 0), a.err + b.err);
            QVERIFY2((a.exitCode == 0 ? b : a).err.contains("already exists"), a.err + b.err);
            QCOMPARE(signInCode(db, kEmail), QString());
            Opened opened(db);
            QCOMPARE(opened.where(QStringLiteral("users"), QStringLiteral("email"), kEmail).size(), 1);
        }
    }

    // A run that fails after the application created the store meanwhile leaves the store, whether
    // the application still has it open or has written and closed it.
    void failedRunLeavesAStoreCreatedMeanwhile_data()
    {
        QTest::addColumn<bool>("keepOpen");
        QTest::newRow("application running") << true;
        QTest::newRow("application written and gone") << false;
    }

    void failedRunLeavesAStoreCreatedMeanwhile()
    {
        QFETCH(bool, keepOpen);
        const QString db = m_dir.filePath(QStringLiteral("meanwhile-%1/velora.sqlite").arg(keepOpen));
        // The run starts on a missing store and waits for its password.
        RunningTool tool(m_dir, addOwner(db, kEmail));
        QVERIFY(tool.started());
        QTest::qWait(500);
        QVERIFY(!QFile::exists(db));

        // The application's first start, as it makes its folder and its file.
        embedded::SqliteDatabase::createFolderFor(db);
        std::optional<Opened> application(std::in_place, db);
        embedded::AuthAccounts(application->sqlite()).createAccount(kEmail, QString::fromLatin1(kPassword));
        if (!keepOpen)
            application.reset();
        tool.write(kPassword + '\n');
        const Run r = tool.finish();
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("already exists"), r.err.constData());
        application.reset();
        QCOMPARE(signInCode(db, kEmail), QString());
    }

    // While another program commits a long import, an export reads at once and add-owner waits
    // for the import to end, however long it takes.
    void commandsWhileAnotherProgramImports()
    {
        const QString db = m_dir.filePath(QStringLiteral("busy.sqlite"));
        QCOMPARE(runTool(m_dir, addOwner(db, QStringLiteral("first@example.ma")), kPassword + '\n').exitCode, 0);

        auto importer = embedded::SqliteDatabase::open(db);
        importer->exec("BEGIN IMMEDIATE");
        importer->exec("CREATE TABLE scratch (x); INSERT INTO scratch VALUES (1)");
        bool committed = false;
        // Longer than SQLite's usual five seconds of waiting for a lock.
        QTimer::singleShot(6500, [&] {
            importer->exec("COMMIT");
            committed = true;
        });

        RunningTool exporter(m_dir, {QStringLiteral("--db"), db, QStringLiteral("export")});
        RunningTool owner(m_dir, addOwner(db, kEmail));
        QVERIFY(exporter.started() && owner.started());
        exporter.write({});
        owner.write(kPassword + '\n');
        QTRY_VERIFY_WITH_TIMEOUT(!exporter.isRunning(), 6000);
        QVERIFY(!committed);
        const Run exported = exporter.finish();
        QVERIFY2(exported.exitCode == 0, exported.err.constData());
        QCOMPARE(namesOf(exported.out).size(), 2); // the first owner's profile and salon

        QTRY_VERIFY_WITH_TIMEOUT(committed, 10000);
        const Run added = owner.finish();
        QVERIFY2(added.exitCode == 0, added.err.constData());
        QCOMPARE(signInCode(db, kEmail), QString());
    }
};

QTEST_GUILESS_MAIN(StoreSharingTest)
#include "store_sharing_test.moc"
