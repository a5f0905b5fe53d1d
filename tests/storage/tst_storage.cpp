/*
 * Runs a Storage through uploads, address lookups, downloads and removals, then through paths,
 * addresses and links it has to refuse. Each test function and data row gets its own root folder
 * inside one shared temporary directory, and the store is built before the test and dropped after
 * it. Storage tasks are awaited on the spot, and an expected failure is compared by its error
 * code, where an empty string means success. The refusal tests also compare the files on disk
 * before and after, since a correct error code alone would not show that nothing was touched.
 * Checks tied to the embedded store's addresses or links are left out on a cloud backend.
 */
#include "platform/storage/embedded/local_storage.h"
#include "platform/storage/storage.h"

#include "firebase_services/test_backend.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

using storage::Storage;
using storage::StorageError;

class TestStorage : public QObject
{
    Q_OBJECT

private:
    // Writes content to a new file directly in m_dir, apart from the store's root, and returns its
    // path, or an empty string when the write fails.
    QString writeLocalFile(const QByteArray &content);
    // The body of a GET of url, or nullopt when it failed.
    std::optional<QByteArray> get(const QString &url);
    // Awaits the task and returns the code of the StorageError it throws, or an empty string when
    // it succeeds. An exception of another type passes through and fails the test.
    QString failureCode(QCoro::Task<void> task);
    // The same for tasks that yield a string, such as putFile and downloadUrl; the string itself
    // is dropped.
    QString failureCode(QCoro::Task<QString> task);
    // Lists everything below m_outside. The root lies in that tree, so the list also shows what a
    // refused call leaves inside the store.
    QStringList filesOutsideRoot() const;

    // Shared by all the tests of a run and deleted with this object, so names inside it must not
    // repeat between tests.
    QTemporaryDir m_dir;
    QString m_root;
    // The root is this folder plus "/app/storage", two levels down. A path that climbs two levels
    // out of the root therefore lands here, where the tests can see it.
    QString m_outside;
    // Empty between tests: init() fills it and cleanup() clears it.
    std::optional<Storage> m_storage;
    QNetworkAccessManager m_network;

private Q_SLOTS:
    void init();
    void cleanup();

    void uploadDownloadAndRemove_data();
    void uploadDownloadAndRemove();
    void uploadReplacesObjectAtANewAddress();
    void uploadOfMissingLocalFileFails();
    void removeByUrl();
    void removeByUrlRefusesOtherAddresses_data();
    void removeByUrlRefusesOtherAddresses();
    void missingObjectIsNotFound();
    void escapingPathsAreRefused_data();
    void escapingPathsAreRefused();
    void refusedValuesAreQuotedShort();
    void symbolicLinksOutOfTheRootAreRefused_data();
    void symbolicLinksOutOfTheRootAreRefused();
};

QString TestStorage::writeLocalFile(const QByteArray &content)
{
    // Static, so the names picked-1.jpg, picked-2.jpg and so on stay distinct across all the tests
    // that share m_dir.
    static int count = 0;
    const QString name = m_dir.filePath(QStringLiteral("picked-%1.jpg").arg(++count));
    QFile file(name);
    // A short write counts as a failure too, so a test never uploads a truncated file unnoticed.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return name;
}

std::optional<QByteArray> TestStorage::get(const QString &url)
{
    // The caller owns the reply that the network manager returns; the unique_ptr frees it on each
    // way out.
    std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(QUrl(url))));
    // A reply that is already finished will not signal again, and waiting for it would use up the
    // whole ten seconds and report a failure.
    if (!reply->isFinished()) {
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(10000))
            return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

QString TestStorage::failureCode(QCoro::Task<void> task)
{
    try {
        test::await(std::move(task));
    } catch (const StorageError &error) {
        return error.code();
    }
    return {};
}

QString TestStorage::failureCode(QCoro::Task<QString> task)
{
    try {
        test::await(std::move(task));
    } catch (const StorageError &error) {
        return error.code();
    }
    return {};
}

QStringList TestStorage::filesOutsideRoot() const
{
    QStringList files;
    // The System filter makes the listing include links whose target is missing, which the
    // dangling link row relies on.
    QDirIterator it(m_outside, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

void TestStorage::init()
{
    QVERIFY(m_dir.isValid());
    // The data tag is null in a test without rows, which gives a name such as "removeByUrl-".
    // Hashing the name yields plain digits, so tags with spaces or quotes still make a usable
    // folder name.
    const QString test = QStringLiteral("%1-%2").arg(QTest::currentTestFunction(),
                                                     QTest::currentDataTag() ? QTest::currentDataTag() : "");
    m_outside = m_dir.filePath(QString::number(qHash(test)));
    m_root = m_outside + QStringLiteral("/app/storage");
    m_storage.emplace(firebase_services::testStorage(m_root));
}

void TestStorage::cleanup()
{
    m_storage.reset();
}

void TestStorage::uploadDownloadAndRemove_data()
{
    QTest::addColumn<QString>("objectPath");
    QTest::newRow("salon photo") << "salon_images/salon1/1700000000000.jpg";
    QTest::newRow("profile photo") << "user_profiles/uid42.jpg";
    // Each of these would change meaning if put into an address as it is: '?' would start a query,
    // '#' a fragment, and "%20" would decode to a space.
    QTest::newRow("characters to encode") << "products/s 1/%20 #é?.jpg";
}

void TestStorage::uploadDownloadAndRemove()
{
    QFETCH(QString, objectPath);
    // The length is explicit because a QByteArray made from the pointer alone would stop at the
    // inner zero. The text has 4 + 22 + 1 + 12 = 39 bytes, and the 40th is the literal's closing
    // zero.
    const QByteArray content = QByteArray("\xff\xd8\xff\xe0 not really a picture \0 with a zero", 40);
    const QString url = test::await(m_storage->putFile(objectPath, writeLocalFile(content)));
    QCOMPARE(test::await(m_storage->downloadUrl(objectPath)), url);
    QCOMPARE(get(url), std::optional<QByteArray>(content));

    test::await(m_storage->remove(objectPath));
    QCOMPARE(failureCode(m_storage->downloadUrl(objectPath)), QStringLiteral("object-not-found"));
    // The address stops working together with the object, not just the lookup by path.
    QCOMPARE(get(url), std::nullopt);
}

void TestStorage::uploadReplacesObjectAtANewAddress()
{
    const QString path = QStringLiteral("products/s1/1_0.jpg");
    const QString first = test::await(m_storage->putFile(path, writeLocalFile("first")));
    const QString second = test::await(m_storage->putFile(path, writeLocalFile("second")));
    QVERIFY(second != first);
    QCOMPARE(test::await(m_storage->downloadUrl(path)), second);
    QCOMPARE(get(second), std::optional<QByteArray>("second"));
    // Replacing the object also ends downloads from its former address, so the old content cannot
    // be fetched any more.
    QCOMPARE(get(first), std::nullopt);

    // The earlier address still names the object: removing by it removes the current content.
    test::await(m_storage->removeByUrl(first));
    QCOMPARE(failureCode(m_storage->downloadUrl(path)), QStringLiteral("object-not-found"));
    QCOMPARE(get(second), std::nullopt);
}

void TestStorage::uploadOfMissingLocalFileFails()
{
    QCOMPARE(failureCode(m_storage->putFile(QStringLiteral("a.jpg"), m_dir.filePath(QStringLiteral("absent.jpg")))),
             QStringLiteral("invalid-argument"));
    // The failed upload must not leave an empty or partial object behind.
    QCOMPARE(failureCode(m_storage->downloadUrl(QStringLiteral("a.jpg"))), QStringLiteral("object-not-found"));
}

void TestStorage::removeByUrl()
{
    const QString url = test::await(m_storage->putFile(QStringLiteral("gallery/a b.jpg"), writeLocalFile("x")));
    // A neighbour in the same folder, to show that the removal takes one object and not the
    // folder.
    const QString kept = test::await(m_storage->putFile(QStringLiteral("gallery/other.jpg"), writeLocalFile("y")));
    test::await(m_storage->removeByUrl(url));
    QCOMPARE(get(url), std::nullopt);
    QCOMPARE(get(kept), std::optional<QByteArray>("y"));
    // Removing twice is an error, not a silent success.
    QCOMPARE(failureCode(m_storage->removeByUrl(url)), QStringLiteral("object-not-found"));
}

// ROOT and OUTSIDE stand for folder addresses known only at run time; the test fills them in. An
// address that is not of the store's form gives "invalid-url", while one under the root whose path
// climbs out gives "invalid-argument".
void TestStorage::removeByUrlRefusesOtherAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("code");
    QTest::newRow("web address") << "https://example.com/gallery/a.jpg"
                                 << "invalid-url";
    QTest::newRow("file outside the store") << "OUTSIDE/victim.txt"
                                            << "invalid-url";
    // From <m_outside>/app/storage, two steps up reach m_outside, where the test puts victim.txt.
    QTest::newRow("climbs out of the store") << "ROOT/../../victim.txt"
                                             << "invalid-argument";
    // "%2E" is an encoded dot. Decoded, the first climb cancels "gallery" and the other two reach
    // victim.txt, so the path has to be checked after decoding.
    QTest::newRow("encoded climb") << "ROOT/gallery/%2E%2E/%2E%2E/%2E%2E/victim.txt"
                                   << "invalid-argument";
    QTest::newRow("with a query") << "ROOT/gallery/a.jpg?alt=media"
                                  << "invalid-url";
    // The test uploads gallery/a.jpg, so this address is refused for its form and not because the
    // object is absent.
    QTest::newRow("object's folder without a token") << "ROOT/gallery/a.jpg"
                                                     << "invalid-url";
    QTest::newRow("not an address") << "gallery/a.jpg"
                                    << "invalid-url";
    QTest::newRow("empty") << ""
                           << "invalid-url";
}

void TestStorage::removeByUrlRefusesOtherAddresses()
{
    QFETCH(QString, url);
    QFETCH(QString, code);
    if (firebase_services::cloudBackend())
        QSKIP("addresses and files of the embedded store's folder");
    // QFile makes no folders, so this relies on m_outside existing once init() has built the
    // store.
    QFile victim(m_outside + QStringLiteral("/victim.txt"));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.close();
    test::await(m_storage->putFile(QStringLiteral("gallery/a.jpg"), writeLocalFile("x")));
    // Takes the root as the store itself reports it, so that the rows match the addresses it
    // compares with, even if that differs from the spelling in m_root.
    const QString rootUrl = QUrl::fromLocalFile(embedded::LocalStorage::create(m_root)->root()).toString();
    const QString outsideUrl = QUrl::fromLocalFile(QFileInfo(m_outside).canonicalFilePath()).toString();
    url.replace(QLatin1String("ROOT"), rootUrl).replace(QLatin1String("OUTSIDE"), outsideUrl);

    QCOMPARE(failureCode(m_storage->removeByUrl(url)), code);
    // The refusal must spare both the file outside and the stored object, which is checked on disk
    // and through the store. The empty code at the end means that the lookup succeeded.
    QVERIFY(victim.exists());
    QVERIFY(QFile::exists(m_root + QStringLiteral("/gallery/a.jpg")));
    QCOMPARE(failureCode(m_storage->downloadUrl(QStringLiteral("gallery/a.jpg"))), QString());
}

void TestStorage::missingObjectIsNotFound()
{
    QCOMPARE(failureCode(m_storage->downloadUrl(QStringLiteral("nothing/here.jpg"))),
             QStringLiteral("object-not-found"));
    QCOMPARE(failureCode(m_storage->remove(QStringLiteral("nothing/here.jpg"))), QStringLiteral("object-not-found"));
    // A real folder below the root is not an object: lookup and removal both treat it as missing.
    QVERIFY(QDir(m_root).mkpath(QStringLiteral("folder")));
    QCOMPARE(failureCode(m_storage->downloadUrl(QStringLiteral("folder"))), QStringLiteral("object-not-found"));
    QCOMPARE(failureCode(m_storage->remove(QStringLiteral("folder"))), QStringLiteral("object-not-found"));
}

// Every row must fail with "invalid-argument" in all three operations, before the question arises
// whether an object exists.
void TestStorage::escapingPathsAreRefused_data()
{
    QTest::addColumn<QString>("objectPath");
    QTest::newRow("parent") << "../x";
    // One step down and two up ends one level above the root, though the path starts out inside
    // it.
    QTest::newRow("climbs out midway") << "a/../../x";
    QTest::newRow("dot segment") << "a/./x";
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("backslash climb") << "..\\x";
    QTest::newRow("drive letter") << "C:/x";
    QTest::newRow("alternate data stream") << "a.jpg:stream";
    QTest::newRow("empty") << "";
    QTest::newRow("empty segment") << "a//b";
    QTest::newRow("trailing slash") << "a/";
    // Joined from a QChar, because a plain C string like those of the other rows would end at the
    // zero and test just "a".
    QTest::newRow("nul") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
}

void TestStorage::escapingPathsAreRefused()
{
    QFETCH(QString, objectPath);
    const QString local = writeLocalFile("payload");
    const QStringList before = filesOutsideRoot();
    QCOMPARE(failureCode(m_storage->putFile(objectPath, local)), QStringLiteral("invalid-argument"));
    QCOMPARE(failureCode(m_storage->downloadUrl(objectPath)), QStringLiteral("invalid-argument"));
    QCOMPARE(failureCode(m_storage->remove(objectPath)), QStringLiteral("invalid-argument"));
    QCOMPARE(filesOutsideRoot(), before);
}

// A refused path or address of any length is quoted by its beginning only.
void TestStorage::refusedValuesAreQuotedShort()
{
    const QString tail(5000, QLatin1Char('x'));
    // Returns the error's text, or an empty string when nothing is thrown, which then fails the
    // checks on how the text begins.
    const auto message = [](QCoro::Task<void> task) {
        try {
            test::await(std::move(task));
        } catch (const StorageError &error) {
            return error.message();
        }
        return QString();
    };
    const QString badPath = message(m_storage->remove(QStringLiteral("../") + tail));
    QVERIFY2(badPath.startsWith(QStringLiteral("Invalid object path \"../xxx")), qPrintable(badPath));
    // The path alone has 5003 characters, so a message under 200 can hold only its beginning.
    QVERIFY2(badPath.size() < 200, qPrintable(badPath));
    // A plain return and not a skip, so that the path check above still counts as a pass.
    if (firebase_services::cloudBackend())
        return;
    const QString badUrl = message(m_storage->removeByUrl(QStringLiteral("https://example.com/") + tail));
    QVERIFY2(badUrl.contains(QStringLiteral("\"https://example.com/xxx")), qPrintable(badUrl));
    QVERIFY2(badUrl.size() < 200, qPrintable(badUrl));
}

// Each link is made inside the root and points to a target under m_outside, so the object path
// looks harmless and leaves the root only once the link is followed.
void TestStorage::symbolicLinksOutOfTheRootAreRefused_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("objectPath");
    QTest::newRow("folder link") << "gallery"
                                 << "elsewhere"
                                 << "gallery/x.jpg";
    // The folder "new" does not exist, so the link has to be noticed in a parent further up the
    // path.
    QTest::newRow("nested under a folder link") << "gallery"
                                                << "elsewhere"
                                                << "gallery/new/x.jpg";
    QTest::newRow("file link") << "x.jpg"
                               << "elsewhere/secret.txt"
                               << "x.jpg";
    // An existence check follows the link and reports nothing there, yet writing through it would
    // create absent.txt outside the root.
    QTest::newRow("dangling file link") << "x.jpg"
                                        << "elsewhere/absent.txt"
                                        << "x.jpg";
}

void TestStorage::symbolicLinksOutOfTheRootAreRefused()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, objectPath);
    if (firebase_services::cloudBackend())
        QSKIP("links in the embedded store's folder");
    QVERIFY(QDir(m_outside).mkpath(QStringLiteral("elsewhere")));
    QFile secret(m_outside + QStringLiteral("/elsewhere/secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    QCOMPARE(secret.write("secret"), qint64(6));
    secret.close();
    // The first argument is the target and the second the link to create. Where the system refuses
    // to make links, the row is skipped and not failed.
    if (!QFile::link(m_outside + QLatin1Char('/') + target, m_root + QLatin1Char('/') + link))
        QSKIP("symbolic links cannot be made here");

    // Taken after the link is made, so the link is in both lists. A file created through it, such
    // as elsewhere/absent.txt, would be an extra entry.
    const QStringList before = filesOutsideRoot();
    QCOMPARE(failureCode(m_storage->putFile(objectPath, writeLocalFile("payload"))),
             QStringLiteral("invalid-argument"));
    QCOMPARE(failureCode(m_storage->downloadUrl(objectPath)), QStringLiteral("invalid-argument"));
    QCOMPARE(failureCode(m_storage->remove(objectPath)), QStringLiteral("invalid-argument"));
    QCOMPARE(filesOutsideRoot(), before);
    // The lists compare names only and would miss an overwrite, so the content of the link's
    // target is read back as well.
    QVERIFY(secret.open(QIODevice::ReadOnly));
    QCOMPARE(secret.readAll(), QByteArray("secret"));
}

// The network requests and awaited tasks need an event loop but no windows, so the test runs
// without a GUI application.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
