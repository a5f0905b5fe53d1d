/*
 * Checks that the embedded store's file survives a writer killed at work, and that damaged,
 * foreign or unreachable files end in an error. The executable has two roles: with the writer flag
 * main runs an endless commit loop, otherwise it runs the tests, one of which starts the same
 * executable as its child. Tests that harm a file first let go of the backend that wrote it, then
 * change the bytes and open the file anew.
 */
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/database_busy.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/path.h"
#include "platform/cloud/write.h"
#include "platform/default_app.h"
#include "platform/functions/embedded/local_functions.h"
#include "platform/settings/deployment_settings.h"
#include "support/await_task.h"
#include "support/damaged_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace embedded;

namespace {

// Documents in one commit. The child writes this many and the parent calls a batch whole by the
// same number, which agrees because both run the same executable.
constexpr int kBatchSize = 500;
const char kWriterFlag[] = "--write-batches";

std::shared_ptr<EmbeddedBackend> openBackend(const QString &file)
{
    return EmbeddedBackend::create(SqliteDatabase::open(file));
}

cloud::QuerySpec batchQuery(qint64 batch)
{
    return cloud::QuerySpec{QStringLiteral("batches"), {{"batch", cloud::FilterOp::Equal, batch}}, {}, {}};
}

// The child: commits batches until it is killed, printing each batch number once its commit has returned.
// Its batches have three index entries a document, which its commits move from tier to tier as they grow.
int writeBatches(const QString &file, qint64 first)
{
    const auto backend = openBackend(file);
    cloud::QuerySpec indexed = batchQuery(first);
    // These three queries, on batch, on batch with index and on index alone, come before the first
    // write, so that each commit has the three index entries a document to keep up.
    test::await(backend->runQuery(indexed));
    indexed.filters.append({"index", cloud::FilterOp::GreaterOrEqual, 0});
    test::await(backend->runQuery(indexed));
    test::await(backend->runQuery(cloud::QuerySpec{QStringLiteral("batches"), {indexed.filters.last()}, {}, {}}));
    const QString payload(200, QLatin1Char('p'));
    // The loop has no exit: only a kill or an exception ends it.
    for (qint64 batch = first;; ++batch) {
        QList<cloud::Write> writes;
        for (int i = 0; i < kBatchSize; ++i) {
            // The batch number is part of the path, b7-0 to b7-499 for batch 7, so no batch
            // overwrites another's documents.
            writes.append(cloud::makeSetWrite(QStringLiteral("batches/b%1-%2").arg(batch).arg(i),
                                              cloud::ValueMap{{"batch", batch}, {"index", i}, {"payload", payload}}));
        }
        test::await(backend->commit(writes));
        std::printf("%lld\n", static_cast<long long>(batch));
        // Output to a pipe is buffered, so without the flush a kill could lose the numbers of
        // batches already committed. As the print follows the commit, a batch may be present
        // without being reported, but not reported before its commit returned.
        std::fflush(stdout);
    }
}

} // namespace

class DurabilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Killed at random moments, the writer leaves every batch wholly present or wholly
    // absent, and every batch it reported committed is there.
    void killedWriterLosesNoCommittedBatch()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString file = directory.filePath(QStringLiteral("documents.db"));
        // Kept over all rounds, so a batch reported in the first round must still be there after
        // the last kill.
        QSet<qint64> reported;
        qint64 next = 1;
        for (int round = 0; round < 6; ++round) {
            QProcess writer;
            writer.setProgram(QCoreApplication::applicationFilePath());
            writer.setArguments({QString::fromLatin1(kWriterFlag), file, QString::number(next)});
            writer.setProcessChannelMode(QProcess::SeparateChannels);
            writer.start();
            QVERIFY(writer.waitForStarted());
            // Once it is writing, kill it somewhere inside a later batch.
            QVERIFY(writer.waitForReadyRead(30000));
            // Waits 5 to 119 ms, the upper bound being exclusive. Output has been seen by now, so
            // at least one commit has returned.
            QTest::qWait(QRandomGenerator::global()->bounded(5, 120));
            writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            for (const QByteArray &line : lines) {
                // The piece after the last newline is empty and must not be taken for batch 0;
                // trimming also drops a carriage return.
                if (!line.trimmed().isEmpty())
                    reported.insert(line.trimmed().toLongLong());
            }

            // Opened only after the child has finished, so that this reads what the kill left. The
            // backend goes at the end of the round, before the next child starts on the same file.
            const auto backend = openBackend(file);
            const QList<cloud::DocumentData> documents =
                test::await(backend->runQuery(cloud::QuerySpec{QStringLiteral("batches"), {}, {}, {}}));
            QMap<qint64, int> sizes;
            for (const cloud::DocumentData &document : documents)
                ++sizes[document.fields.value(QStringLiteral("batch")).toInteger()];
            // An absent batch has no entry in the map, so a count from 1 to 499 here means a
            // commit that was torn apart.
            for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
                QVERIFY2(it.value() == kBatchSize,
                         qPrintable(QStringLiteral("batch %1 has %2 documents").arg(it.key()).arg(it.value())));
            for (const qint64 batch : std::as_const(reported))
                QVERIFY2(sizes.contains(batch), qPrintable(QStringLiteral("reported batch %1 is missing").arg(batch)));
            // The index holds each present batch's entries, wherever the kill left them.
            for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
                QCOMPARE(test::await(backend->runCount(batchQuery(it.key()))), qint64(kBatchSize));
            // The map is sorted, so lastKey is the highest batch present: after batch 12 the next
            // child starts at 13 and does not rewrite earlier documents. With no batch present the
            // number still moves up by one.
            next = (sizes.isEmpty() ? next : sizes.lastKey()) + 1;
        }
        QVERIFY(!reported.isEmpty());
        qInfo("%lld batches reported committed, %lld present after the last kill", qlonglong(reported.size()),
              next - 1);
    }

    void unusableFileIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected"); // -1: any cloud error, or none
        // Left uninitialised because the loop below sets every byte.
        QByteArray random(64 * 1024, Qt::Uninitialized);
        for (char &c : random)
            c = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("random bytes") << random << int(cloud::ErrorCode::DataLoss);
        QTest::newRow("text file") << QByteArray("name,phone\nLina,0600000000\n").repeated(200)
                                   << int(cloud::ErrorCode::DataLoss);
        // The contents of this row and the next are keywords, not file contents: the test writes a
        // real store and then harms it. What breaks depends on which pages are hit, hence the open
        // outcome.
        QTest::newRow("damaged pages") << QByteArray("damage") << -1;
        QTest::newRow("truncated database") << QByteArray("truncate") << -1;
    }

    void unusableFileIsAnError()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("documents.db"));
        if (content == "damage" || content == "truncate") {
            {
                // The enclosing block ends the backend's life before the file is changed, so that
                // the store does not write to it afterwards and the later open starts from the
                // harmed bytes.
                const auto backend = openBackend(file);
                QList<cloud::Write> writes;
                for (int i = 0; i < 300; ++i)
                    writes.append(
                        cloud::makeSetWrite(QStringLiteral("items/i%1").arg(i),
                                            cloud::ValueMap{{"n", i}, {"text", QString(100, QLatin1Char('t'))}}));
                test::await(backend->commit(writes));
            }
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::ReadWrite));
            if (content == "truncate") {
                damaged.resize(damaged.size() / 3);
            } else {
                // Overwrites 512 bytes in every 8192, at offsets 4096, 12288, 20480 and so on. The
                // first 4096 bytes stay whole, and with them the header by which SQLite knows its
                // files. The condition keeps each write inside the file: at a size of 20480 only
                // the first two offsets are hit.
                for (qint64 offset = 4096; offset + 512 < damaged.size(); offset += 8192) {
                    damaged.seek(offset);
                    damaged.write(QByteArray(512, '\xa5'));
                }
            }
        } else {
            QFile plain(file);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write(content);
        }
        // Both QFile objects above are out of scope by now, which flushes and closes them before
        // the file is opened again. Opening, reading, querying and writing are all tried, as
        // damage may show only at the step that meets it.
        try {
            const auto backend = openBackend(file);
            test::await(backend->getDocument(QStringLiteral("items/i7")));
            test::await(backend->runQuery(
                cloud::QuerySpec{QStringLiteral("items"), {{"n", cloud::FilterOp::GreaterOrEqual, 0}}, {}, {}}));
            test::await(backend->commit({cloud::makeSetWrite(QStringLiteral("items/new"), cloud::ValueMap{{"n", 1}})}));
            // Reached only if no step threw, which is allowed just for the rows with -1. An
            // exception other than CloudError is not caught and so does not pass as a proper
            // report.
            QVERIFY2(expected < 0, "the damaged file was accepted");
        } catch (const cloud::CloudError &error) {
            if (expected >= 0)
                QCOMPARE(int(error.code()), expected);
            QVERIFY(!error.message().isEmpty());
        }
    }

    // The quick check finds a damaged index page in a file that still opens, and nothing in a
    // sound one.
    void quickCheckFindsADamagedPage()
    {
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("documents.db"));
        {
            const auto backend = openBackend(file);
            QList<cloud::Write> writes;
            for (int i = 0; i < 200; ++i)
                writes.append(cloud::makeSetWrite(QStringLiteral("clients/c%1").arg(i),
                                                  cloud::ValueMap{{QStringLiteral("name"), QStringLiteral("Client")},
                                                                  {QStringLiteral("visits"), i}}));
            test::await(backend->commit(writes));
        }
        // Each check opens its own connection, which is dropped at the end of the statement, so
        // none is held here while the page is being damaged.
        QCOMPARE(SqliteDatabase::open(file)->quickCheck(), QStringList());
        QVERIFY(test::damageAnIndexPage(file));
        const QStringList findings = SqliteDatabase::open(file)->quickCheck();
        QVERIFY(!findings.isEmpty());
        QVERIFY(findings.size() <= 5);
    }

    // The application does not go on with a damaged file; it says how to save what can be read.
    // The file is checked while the window opens: until it is found sound nothing is written.
    void startUpChecksTheFile_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("anotherProgramWrites");
        QTest::newRow("damaged") << true << false;
        QTest::newRow("sound") << false << false;
        QTest::newRow("sound, another program writing at start-up") << false << true;
    }

    void startUpChecksTheFile()
    {
        QFETCH(bool, damaged);
        QFETCH(bool, anotherProgramWrites);
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("velora.sqlite"));
        {
            // A file the application has used: every table of its services is there.
            const auto database = SqliteDatabase::open(file);
            const auto backend = EmbeddedBackend::create(database);
            const AuthAccounts accounts(database);
            const auto functions = LocalFunctions::create(database);
            test::await(backend->commit({cloud::makeSetWrite(QStringLiteral("clients/c1"), cloud::ValueMap{})}));
        }
        if (damaged)
            QVERIFY(test::damageAnIndexPage(file));
        const QString settings = directory.filePath(QStringLiteral("velora-deployment.json"));
        QFile json(settings);
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(QJsonObject{{QStringLiteral("backend"), QStringLiteral("embedded")},
                                             {QStringLiteral("databaseFile"), file}})
                       .toJson());
        json.close();
        // Declared outside the condition so that the connection, and with it the lock, lasts until
        // the rollback after start-up.
        std::shared_ptr<SqliteDatabase> writer;
        if (anotherProgramWrites) {
            writer = SqliteDatabase::open(file);
            // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first write, so
            // start-up meets a file that is already locked.
            writer->exec("BEGIN IMMEDIATE");
        }
        initialiseDefaultApp(settings::DeploymentSettings::loadFile(settings));
        if (writer) {
            // Set up at once; the check waits for the other program on its own thread.
            QVERIFY(!defaultAppRefusal().isFinished());
            writer->exec("ROLLBACK");
        }
        const auto other = SqliteDatabase::open(file);
        // Without a wait, a lock held elsewhere shows at once as DatabaseBusy instead of after a
        // delay.
        other->setLockWait(std::chrono::milliseconds(0));
        const QFuture<QString> refusal = defaultAppRefusal();
        QTRY_VERIFY(refusal.isFinished());
        const QString reason = refusal.result();
        if (!damaged) {
            QCOMPARE(reason, QString());
            // An empty reason means the file is sound. Taking the write lock and giving it back
            // shows that the check left no lock behind.
            other->exec("BEGIN IMMEDIATE");
            other->exec("ROLLBACK");
            return;
        }
        QVERIFY2(reason.contains(QStringLiteral("is damaged")) && reason.contains(QStringLiteral("export --json")),
                 qPrintable(reason));
        // After a refusal the write lock must still be held, so the expected outcome here is
        // DatabaseBusy; getting the lock is the failure.
        try {
            other->exec("BEGIN IMMEDIATE");
            QFAIL("the damaged file could be written");
        } catch (const DatabaseBusy &) {}
    }

    void unreachableFileIsUnavailable()
    {
        QTemporaryDir directory;
        try {
            // SQLite creates a missing file but not a missing folder, so the open itself fails.
            // The code must be Unavailable, which keeps this case apart from the DataLoss of a
            // broken file.
            openBackend(directory.filePath(QStringLiteral("missing/folder/documents.db")));
            QFAIL("opened a file in a missing folder");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::Unavailable);
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The writer needs the program name, the flag, the file and the first batch number, hence four
    // arguments. The flag is looked for before qExec, which would take it for an unknown test
    // option.
    if (argc >= 4 && qstrcmp(argv[1], kWriterFlag) == 0)
        return writeBatches(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    DurabilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "durability_test.moc"
