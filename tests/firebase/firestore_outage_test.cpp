#include "support/await_task.h"

#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/firebase/firestore_backend.h"
#include "platform/cloud/query_spec.h"
#include "platform/cloud/write.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <chrono>

using namespace cloud;
using namespace std::chrono_literals;

namespace {

// The emulator this test stops and starts again: its own, on its own port, so that no other
// suite loses its server.
class OwnEmulator
{
public:
    OwnEmulator()
        : m_scripts(qEnvironmentVariable("VELORA_EMULATOR_SCRIPTS")),
          m_state(qEnvironmentVariable("VELORA_OUTAGE_EMULATOR_STATE")),
          m_port(qEnvironmentVariable("VELORA_OUTAGE_EMULATOR_PORT"))
    {}
    ~OwnEmulator() { run(QStringLiteral("stop-firestore.sh"), {m_state}); }

    QString host() const { return QStringLiteral("127.0.0.1:") + m_port; }
    bool start() { return run(QStringLiteral("start-firestore.sh"), {m_port, m_state}); }
    bool stop() { return run(QStringLiteral("stop-firestore.sh"), {m_state}); }

private:
    bool run(const QString &script, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(m_scripts + QLatin1Char('/') + script, arguments);
        return process.waitForFinished(90'000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QString m_scripts;
    QString m_state;
    QString m_port;
};

std::shared_ptr<Backend> backendOn(const QString &host, std::chrono::milliseconds first,
                                   std::chrono::milliseconds longest)
{
    firebase::FirestoreOptions options;
    options.host = host;
    options.projectId = QStringLiteral("velora-outage");
    options.idToken = []() -> QCoro::Task<QString> { co_return QStringLiteral("owner"); };
    options.reconnectFirst = first;
    options.reconnectLongest = longest;
    return std::make_shared<firebase::FirestoreBackend>(std::move(options));
}

// What one listener last delivered.
struct Seen
{
    QStringList paths;
    int errors = 0;
};

// For a failure's message.
QString describe(const char *listener, const Seen &seen)
{
    return QStringLiteral("%1 [%2] %3 errors")
        .arg(QLatin1String(listener), seen.paths.join(QLatin1Char(',')))
        .arg(seen.errors);
}

QStringList pathsOf(const QList<DocumentData> &documents)
{
    QStringList paths;
    for (const DocumentData &document : documents)
        paths.append(document.path);
    return paths;
}

} // namespace

// Live queries and document listeners of the Firestore backend through a stop of the server.
class FirestoreOutageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The listeners' waits run twenty times faster than the deployment's (50 ms growing to
    // 100 ms): the outage outlasts many of the longest, and the old ceiling of a minute too
    // on that scale (3 s).
    void everyListenerIsBackWithinSecondsOfTheServersReturn()
    {
        OwnEmulator emulator;
        QVERIFY(emulator.start());
        const std::shared_ptr<Backend> backend = backendOn(emulator.host(), 50ms, 100ms);
        // Another channel, so that its calls tell the listeners nothing.
        const std::shared_ptr<Backend> writer = backendOn(emulator.host(), 10ms, 20ms);
        test::await(writer->commit({makeSetWrite("rooms/before", {{"n", 1}}), makeSetWrite("config/app", {{"n", 1}})}));

        QuerySpec rooms;
        rooms.collection = QStringLiteral("rooms");
        QuerySpec ordered = rooms;
        ordered.orderBy.append({QStringLiteral("n"), false});
        Seen roomsSeen, orderedSeen, documentSeen;
        const auto onError = [](Seen &seen) { return [&seen](std::exception_ptr) { ++seen.errors; }; };
        Subscription roomsListener = backend->listenQuery(
            rooms, [&](const QList<DocumentData> &documents) { roomsSeen.paths = pathsOf(documents); },
            onError(roomsSeen));
        Subscription orderedListener = backend->listenQuery(
            ordered, [&](const QList<DocumentData> &documents) { orderedSeen.paths = pathsOf(documents); },
            onError(orderedSeen));
        Subscription documentListener = backend->listenDocument(
            QStringLiteral("config/app"),
            [&](const std::optional<DocumentData> &document) {
                documentSeen.paths = document
                    ? QStringList{QString::number(document->fields.value(QStringLiteral("n")).toInteger())}
                    : QStringList{};
            },
            onError(documentSeen));
        QTRY_COMPARE(roomsSeen.paths, QStringList{QStringLiteral("rooms/before")});
        QTRY_COMPARE(orderedSeen.paths, QStringList{QStringLiteral("rooms/before")});
        QTRY_COMPARE(documentSeen.paths, QStringList{QStringLiteral("1")});

        QVERIFY(emulator.stop());
        // A write meanwhile is refused at once, with the code its message is chosen by.
        QString refusal;
        try {
            test::await(backend->commit({makeSetWrite("rooms/during", {{"n", 3}})}));
        } catch (const CloudError &error) {
            refusal = error.codeName();
        }
        QCOMPARE(refusal, QStringLiteral("unavailable"));
        QTest::qWait(4000);
        QVERIFY(emulator.start());
        // The server is back once it answers: a freshly started emulator is slow to, at first.
        // The writer asks on a channel of its own, so that its calls tell the listeners nothing,
        // and writes nothing they watch.
        QElapsedTimer sinceStart;
        sinceStart.start();
        for (;;) {
            try {
                test::await(writer->commit({makeSetWrite("probes/ping", {{"n", 1}})}));
                break;
            } catch (const CloudError &) {
                QVERIFY2(sinceStart.elapsed() < 60'000, "the writer cannot reach the server");
                QTest::qWait(20);
            }
        }
        QElapsedTimer sinceReturn;
        sinceReturn.start();
        const auto seen = [&] {
            return QStringList{describe("rooms", roomsSeen), describe("ordered", orderedSeen),
                               describe("document", documentSeen)}
                .join(QStringLiteral("; "));
        };
        // The restarted emulator starts empty. Each listener shows so before anything is written
        // again: the emulator leaves out, after a listener resumes with a token of its former run,
        // the documents written before it resumed.
        QTRY_VERIFY2_WITH_TIMEOUT(roomsSeen.paths.isEmpty() && orderedSeen.paths.isEmpty()
                                      && documentSeen.paths.isEmpty(),
                                  qPrintable(seen()), 10'000);
        test::await(writer->commit({makeSetWrite("rooms/after", {{"n", 2}}), makeSetWrite("config/app", {{"n", 2}})}));
        const QStringList after{QStringLiteral("rooms/after")};
        QTRY_VERIFY2_WITH_TIMEOUT(roomsSeen.paths == after && orderedSeen.paths == after
                                      && documentSeen.paths == QStringList{QStringLiteral("2")},
                                  qPrintable(seen()), 10'000);
        QVERIFY2(sinceReturn.elapsed() < 5000, qPrintable(QString::number(sinceReturn.elapsed())));
        QVERIFY2(roomsSeen.errors + orderedSeen.errors + documentSeen.errors == 0, qPrintable(seen()));
    }
};

QTEST_GUILESS_MAIN(FirestoreOutageTest)
#include "firestore_outage_test.moc"
