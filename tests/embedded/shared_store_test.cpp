// The local database file as several programs share it: the application, the admin tool, an
// import running in another process.

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/database_busy.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/folder_lock.h"
#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/write.h"
#include "platform/functions/embedded/local_functions.h"
#include "support/await_task.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>

using namespace embedded;
using namespace std::chrono_literals;

namespace {

const QString kEmail = QStringLiteral("nora@example.ma");
const QString kPassword = QStringLiteral("secret123");

// Another program in the middle of a long write: it holds the write lock until release().
class OtherWriter
{
public:
    explicit OtherWriter(const QString &file) : m_database(SqliteDatabase::open(file))
    {
        m_database->exec("BEGIN IMMEDIATE");
        m_database->exec("CREATE TABLE IF NOT EXISTS scratch (x); INSERT INTO scratch VALUES (1)");
    }
    ~OtherWriter() { release(); }
    void release()
    {
        if (m_database)
            m_database->exec("COMMIT");
        m_database.reset();
    }

private:
    std::shared_ptr<SqliteDatabase> m_database;
};

QFileDevice::Permissions permissionsOf(const QString &path)
{
    // Only the bits that say who may read, write or enter.
    return QFileInfo(path).permissions()
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
           | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
           | QFileDevice::ExeOther);
}

QCoro::Task<void> setNumber(std::shared_ptr<EmbeddedBackend> backend, QString path, int n, QList<int> *completed)
{
    const QList<cloud::Write> writes{cloud::makeSetWrite(path, cloud::ValueMap{{QStringLiteral("n"), n}})};
    co_await backend->commit(writes);
    completed->append(n);
}

QCoro::Task<void> readDocument(std::shared_ptr<EmbeddedBackend> backend, QString path,
                               std::optional<cloud::DocumentData> *seen, QList<int> *completed)
{
    *seen = co_await backend->getDocument(path);
    completed->append(0);
}

} // namespace

class SharedStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;

    // The application's connection: set up as at start-up, its writes waiting on the event loop.
    std::shared_ptr<SqliteDatabase> openAsApplication(std::chrono::milliseconds lockWait = 10s)
    {
        auto database = SqliteDatabase::open(m_file);
        database->setWaiting(SqliteDatabase::Waiting::OnEventLoop);
        database->setLockWait(lockWait);
        return database;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction()));
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(m_file + QLatin1String(suffix));
        // A store as the application leaves it: every table there, an account, a document.
        auto database = SqliteDatabase::open(m_file);
        auto backend = EmbeddedBackend::create(database);
        AuthAccounts(database).createAccount(kEmail, kPassword);
        LocalFunctions::create(database);
        test::await(backend->commit({cloud::makeSetWrite(QStringLiteral("salons/s1"), {{"name", "Chez Nora"}})}));
    }

    // Another connection sees each commit whole, small or larger than the writes the log
    // gathers, whether or not the commit synced the log, and across checkpoints.
    void commitsAreSeenWholeByAnotherConnection_data()
    {
        QTest::addColumn<QByteArray>("synchronous");
        QTest::newRow("full") << QByteArray("FULL");
        QTest::newRow("normal") << QByteArray("NORMAL");
        QTest::newRow("off") << QByteArray("OFF");
    }

    void commitsAreSeenWholeByAnotherConnection()
    {
        QFETCH(QByteArray, synchronous);
        auto writer = SqliteDatabase::open(m_file);
        auto reader = SqliteDatabase::open(m_file);
        writer->exec(QByteArray("PRAGMA synchronous=" + synchronous).constData());
        writer->exec("CREATE TABLE rows (n INTEGER NOT NULL, data BLOB NOT NULL)");
        qint64 rows = 0, total = 0;
        for (const int batch : {1, 300, 2, 1000, 1, 500}) {
            writer->transaction([&] {
                for (int i = 0; i < batch; ++i) {
                    writer->prepare("INSERT INTO rows (n, data) VALUES (?1, randomblob(1500))").bind(1, rows).run();
                    total += rows++;
                }
            });
            {
                auto seen = reader->prepare("SELECT count(*), sum(n), sum(length(data)) FROM rows");
                QVERIFY(seen.step());
                QCOMPARE(seen.int64(0), rows);
                QCOMPARE(seen.int64(1), total);
                QCOMPARE(seen.int64(2), rows * 1500);
            }
            if (batch == 2)
                reader->exec("PRAGMA wal_checkpoint(PASSIVE)");
        }
        auto check = reader->prepare("PRAGMA integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), QStringLiteral("ok"));
    }

    // Opening reads the schema and writes nothing, so it does not wait for another program's write.
    void openingWhileAnotherProgramWrites()
    {
        OtherWriter writer(m_file);
        auto database = SqliteDatabase::open(m_file);
        database->setLockWait(300ms);
        auto backend = EmbeddedBackend::create(database);
        auto accounts = std::make_shared<AuthAccounts>(database);
        auto functions = LocalFunctions::create(database);
        const auto salon = test::await(backend->getDocument(QStringLiteral("salons/s1")));
        QVERIFY(salon);
        QCOMPARE(salon->fields.value("name").toString(), QStringLiteral("Chez Nora"));
        QVERIFY(Outbox(database).messages().isEmpty());
    }

    // Calls that wait for the lock run once it is free, in the order they were made, and the
    // event loop goes on meanwhile (the timer that ends the other write fires).
    void waitingCallsKeepTheirOrder()
    {
        auto database = openAsApplication();
        auto backend = EmbeddedBackend::create(database);
        const QString path = QStringLiteral("salons/s1");
        OtherWriter writer(m_file);
        QTimer::singleShot(300, [&] { writer.release(); });

        std::optional<cloud::DocumentData> seen;
        QList<int> completed;
        auto first = setNumber(backend, path, 1, &completed);
        auto second = setNumber(backend, path, 2, &completed);
        auto third = readDocument(backend, path, &seen, &completed);
        QTRY_COMPARE_WITH_TIMEOUT(completed, (QList<int>{1, 2, 0}), 5000);
        QVERIFY(seen);
        QCOMPARE(seen->fields.value("n").toInteger(), 2);
    }

    // One-shot queries and document reads asked together run side by side on readers of their
    // own: each sees every commit made before it was asked, however busy the other readers are.
    void readsAskedTogetherSeeEveryCommitBeforeThem()
    {
        auto database = openAsApplication();
        auto backend = EmbeddedBackend::create(database);
        const cloud::QuerySpec visits{QStringLiteral("visits"), {}, {}, std::nullopt};
        for (int round = 1; round <= 4; ++round) {
            const QString latest = QStringLiteral("visits/v%1").arg(round);
            test::await(backend->commit({cloud::makeSetWrite(latest, {{QStringLiteral("n"), round}})}));
            std::vector<QCoro::Task<QList<cloud::DocumentData>>> queries;
            std::vector<QCoro::Task<std::optional<cloud::DocumentData>>> reads;
            for (int i = 0; i < 7; ++i) {
                queries.push_back(backend->runQuery(visits));
                reads.push_back(backend->getDocument(latest, {}, {}));
            }
            for (QCoro::Task<QList<cloud::DocumentData>> &query : queries)
                QCOMPARE(test::await(std::move(query)).size(), round);
            for (QCoro::Task<std::optional<cloud::DocumentData>> &read : reads) {
                const std::optional<cloud::DocumentData> document = test::await(std::move(read));
                QVERIFY(document);
                QCOMPARE(document->fields.value("n").toInteger(), round);
            }
        }
    }

    // A sign-in checks the password once, waits for the other write, then succeeds.
    void signInWaitsForAnotherProgramsWrite()
    {
        auto database = openAsApplication();
        auto backend = std::make_shared<EmbeddedAuthBackend>(std::make_shared<AuthAccounts>(database));
        OtherWriter writer(m_file);
        QTimer::singleShot(300, [&] { writer.release(); });
        const auth::TokenGrant grant = test::await(backend->signInWithPassword(kEmail, kPassword));
        QVERIFY(!grant.idToken.isEmpty());
    }

    // Past the lock wait the caller learns that another program is writing.
    void busyPastTheLockWait()
    {
        auto database = openAsApplication(200ms);
        auto documents = EmbeddedBackend::create(database);
        auto accounts = std::make_shared<EmbeddedAuthBackend>(std::make_shared<AuthAccounts>(database));
        OtherWriter writer(m_file);
        try {
            test::await(documents->commit({cloud::makeSetWrite(QStringLiteral("salons/s1"), {{"n", 1}})}));
            QFAIL("the commit did not wait for the lock");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::Unavailable);
            QVERIFY2(error.message().contains(QStringLiteral("Another program is writing")),
                     qPrintable(error.message()));
        }
        try {
            test::await(accounts->signInWithPassword(kEmail, kPassword));
            QFAIL("the sign-in did not wait for the lock");
        } catch (const auth::AuthError &error) {
            QCOMPARE(error.code(), QStringLiteral("database-busy"));
        }
        writer.release();
        // Nothing of the refused commit is there.
        QCOMPARE(test::await(documents->getDocument(QStringLiteral("salons/s1")))->fields.value("name").toString(),
                 QStringLiteral("Chez Nora"));
    }

    // A new file and the folders made for it are the owner's alone, and so are SQLite's own files.
    void newFilesAreReadableByTheirOwnerOnly()
    {
        const QString folder = m_dir.filePath(QStringLiteral("new"));
        m_file = folder + QStringLiteral("/inner/store.sqlite");
        const QFileDevice::Permissions tempPermissions = permissionsOf(m_dir.path());
        SqliteDatabase::createFolderFor(m_file);
        auto database = SqliteDatabase::open(m_file);
        QVERIFY(database->createdFile());
        auto backend = EmbeddedBackend::create(database);
        test::await(backend->commit({cloud::makeSetWrite(QStringLiteral("a/b"), {{"n", 1}})}));

        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto ownerFolder = ownerOnly | QFileDevice::ExeOwner;
        QCOMPARE(permissionsOf(folder), ownerFolder);
        QCOMPARE(permissionsOf(folder + QStringLiteral("/inner")), ownerFolder);
        for (const char *suffix : {"", "-wal", "-shm"}) {
            QVERIFY2(QFileInfo::exists(m_file + QLatin1String(suffix)), suffix);
            QCOMPARE(permissionsOf(m_file + QLatin1String(suffix)), ownerOnly);
        }
        // A folder that was there keeps its permissions; a file that was there is not "created".
        QCOMPARE(permissionsOf(m_dir.path()), tempPermissions);
        QVERIFY(!SqliteDatabase::open(m_file)->createdFile());
    }

    void removeIfUnused_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<bool>("removed");
        QTest::newRow("unused") << QString() << true << true;
        QTest::newRow("refused by the check") << QString() << false << false;
        QTest::newRow("open in another connection") << QStringLiteral("open") << true << false;
        QTest::newRow("being opened") << QStringLiteral("opening") << true << false;
    }

    void removeIfUnused()
    {
        QFETCH(QString, other);
        QFETCH(bool, agreed);
        QFETCH(bool, removed);
        std::shared_ptr<SqliteDatabase> open;
        std::optional<FolderLock> opening;
        if (other == QLatin1String("open"))
            open = SqliteDatabase::open(m_file);
        else if (other == QLatin1String("opening"))
            opening.emplace(QFileInfo(m_file).absolutePath(), FolderLock::Mode::Shared);

        bool checked = false;
        const bool done = SqliteDatabase::removeIfUnused(m_file, [&](SqliteDatabase &database) {
            // The check reads the file it is about.
            checked = database.prepare("SELECT 1 FROM documents").step();
            return agreed;
        });
        QCOMPARE(done, removed);
        QCOMPARE(QFileInfo::exists(m_file), !removed);
        QCOMPARE(checked, other.isEmpty());
        if (removed) {
            QVERIFY(!QFileInfo::exists(m_file + QStringLiteral("-wal")));
            QVERIFY(!QFileInfo::exists(m_file + QStringLiteral("-shm")));
        } else {
            QCOMPARE(
                test::await(
                    EmbeddedBackend::create(SqliteDatabase::open(m_file))->getDocument(QStringLiteral("salons/s1")))
                    ->fields.value("name")
                    .toString(),
                QStringLiteral("Chez Nora"));
        }
    }

    // The outbox keeps a day of messages: posting forgets the older ones.
    void outboxKeepsADay()
    {
        QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        Outbox outbox(SqliteDatabase::open(m_file), [&] { return now; });
        outbox.post(QStringLiteral("whatsapp-code"), QStringLiteral("+212600000001"), QStringLiteral("old"));
        now = now.addSecs(Outbox::kRetentionSeconds - 60);
        outbox.post(QStringLiteral("whatsapp-code"), QStringLiteral("+212600000001"), QStringLiteral("recent"));
        QCOMPARE(outbox.messages().size(), 2);

        now = now.addSecs(120);
        outbox.post(QStringLiteral("password-reset"), kEmail, QStringLiteral("new"));
        QStringList kept;
        for (const OutboxMessage &message : outbox.messages())
            kept.append(message.body);
        QCOMPARE(kept, (QStringList{"recent", "new"}));
    }
};

QTEST_GUILESS_MAIN(SharedStoreTest)
#include "shared_store_test.moc"
