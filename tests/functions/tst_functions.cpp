/*
 * Calls backend functions by name and checks their answers, chiefly the WhatsApp code flow: a
 * request puts a six-digit code into the outbox, the test reads it back from there, and a verify
 * call accepts or refuses it. The helpers turn a thrown FunctionError into its code string, so
 * success and failure can both be compared as text. The backend reads its time from m_now, which
 * lets a test reach an expiry without waiting. Tests that look into or damage the database file
 * skip themselves on a cloud backend.
 */
#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/functions/embedded/local_functions.h"
#include "platform/functions/functions.h"

#include "firebase_services/test_backend.h"
#include "support/await_task.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using functions::FunctionError;
using functions::Functions;

class TestFunctions : public QObject
{
    Q_OBJECT

private:
    QVariantMap call(const QString &name, const QVariantMap &data = {});
    // The code of the failure, or "" when the call succeeded.
    QString failureCode(const QString &name, const QVariantMap &data, QString *message = nullptr);
    QString requestCode(const QString &whatsapp = QStringLiteral("+212612345678"));
    QString verifyFailure(const QString &code, const QString &whatsapp = QStringLiteral("+212612345678"));

    QTemporaryDir m_dir;
    // Shared with the backend under test, so the tests can read the outbox and the tables that its
    // calls change.
    std::shared_ptr<embedded::SqliteDatabase> m_database;
    // Optional because the backend can only be built once init has opened the database.
    std::optional<Functions> m_functions;
    // The backend's clock: it moves only when a test assigns to it.
    QDateTime m_now;

private Q_SLOTS:
    void init();
    void cleanup();

    void unknownFunctionIsNotFound();
    void callAnswersOnTheEventLoop();
    void requestSendsSixDigitCodeToOutbox();
    void codeIsStoredOnlyAsSaltedHash();
    void verifyAfterWrongCodes_data();
    void verifyAfterWrongCodes();
    void codeIsSingleUse();
    void codeExpiresAfterTenMinutes_data();
    void codeExpiresAfterTenMinutes();
    void newRequestReplacesCodeAndAttempts();
    void codesOfOtherNumbersDoNotMatch();
    void missingArgumentsAreInvalid_data();
    void missingArgumentsAreInvalid();
    void cardPaymentsNeedTheCloud_data();
    void cardPaymentsNeedTheCloud();
    void syncAiPromosNowAnswersEmptyMap();
    void brokenStoreFailsAsInternal();
};

QVariantMap TestFunctions::call(const QString &name, const QVariantMap &data)
{
    // A FunctionError leaves here as an exception; failureCode and verifyFailure rely on that to
    // catch it.
    return test::await(m_functions->call(name, data));
}

// Catches FunctionError alone, so an exception of another type escapes and fails the test. On
// success, message keeps whatever value it had.
QString TestFunctions::failureCode(const QString &name, const QVariantMap &data, QString *message)
{
    try {
        call(name, data);
    } catch (const FunctionError &error) {
        if (message)
            *message = error.message();
        return error.code();
    }
    return {};
}

// Returns an empty string when a step fails: no "sent", no message, a last message of another kind
// or for another number, or no code in its body.
QString TestFunctions::requestCode(const QString &whatsapp)
{
    const QVariantMap answer =
        call(QStringLiteral("requestWhatsappOtp"), {{"whatsapp", whatsapp}, {"salonId", "salon1"}});
    if (answer.value("sent") != QVariant(true))
        return {};
    // The last message is the one that counts, so a second request within a test reads its own
    // code and not the earlier one.
    const QList<embedded::OutboxMessage> messages = firebase_services::outboxMessages(m_database);
    if (messages.isEmpty() || messages.last().kind != QLatin1String("whatsapp-code")
        || messages.last().recipient != whatsapp)
        return {};
    // The word boundaries demand a run of exactly six digits. The twelve digits of "+212612345678"
    // in the same body would therefore not be taken for a code.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\b(\\d{6})\\b")).match(messages.last().body);
    return match.captured(1);
}

// Empty means accepted. A call that returns without ok set to true gets a text of its own, so that
// a refusal without an exception cannot pass for success.
QString TestFunctions::verifyFailure(const QString &code, const QString &whatsapp)
{
    try {
        const QVariantMap answer = call(QStringLiteral("verifyWhatsappOtp"), {{"whatsapp", whatsapp}, {"code", code}});
        return answer.value("ok") == QVariant(true) ? QString() : QStringLiteral("answer without ok");
    } catch (const FunctionError &error) {
        return error.code();
    }
}

// A code that differs from code in every digit.
static QString wrongCode(const QString &code)
{
    QString wrong = code;
    // Adds one to each digit and wraps 9 to 0, so "120959" becomes "231060". The result still has
    // six digits and is refused for its value, not its form.
    for (QChar &c : wrong)
        c = QChar(u'0' + (c.digitValue() + 1) % 10);
    return wrong;
}

void TestFunctions::init()
{
    QVERIFY(m_dir.isValid());
    // The file is named after the test function, so the data rows of one test open the same path.
    // A row must not count on an empty store, which is why the code tests begin with a new
    // request.
    m_database = embedded::SqliteDatabase::open(
        m_dir.filePath(QStringLiteral("test-%1.sqlite").arg(QTest::currentTestFunction())));
    // Set anew before each test and data row, because some of them move the clock forward.
    m_now = QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
    // The lambda captures this and reads m_now at each call, so a later change to m_now reaches
    // the backend without rebuilding it.
    m_functions.emplace(firebase_services::testFunctions(m_database, [this] { return m_now; }));
}

void TestFunctions::cleanup()
{
    // Goes before the database it was built on.
    m_functions.reset();
    m_database.reset();
}

void TestFunctions::unknownFunctionIsNotFound()
{
    QCOMPARE(failureCode(QStringLiteral("deleteEverything"), {}), QStringLiteral("not-found"));
}

void TestFunctions::callAnswersOnTheEventLoop()
{
    QCoro::Task<QVariantMap> task = m_functions->call(QStringLiteral("syncAiPromosNow"));
    // A QCoro task starts running as soon as it is called, so one that answered without suspending
    // would already be ready here.
    QVERIFY(!task.isReady());
    // Lets the call finish before cleanup destroys the backend.
    test::await(std::move(task));
}

void TestFunctions::requestSendsSixDigitCodeToOutbox()
{
    const QString code = requestCode();
    // Covers the whole path, since requestCode gives an empty string, of size 0, when a step
    // before this fails.
    QCOMPARE(code.size(), 6);
}

void TestFunctions::codeIsStoredOnlyAsSaltedHash()
{
    if (firebase_services::cloudBackend())
        QSKIP("inspects the embedded database file");
    const QString code = requestCode();
    QCOMPARE(code.size(), 6);
    auto row = m_database->prepare("SELECT * FROM whatsapp_otp");
    QVERIFY(row.step());
    QByteArray everything;
    // Reads each column both as bytes and as text, so the digits show up in either form. The line
    // breaks keep the end of one column and the start of the next from joining into a false match.
    // The bound must grow if the table gets more than five columns.
    for (int column = 0; column < 5; ++column)
        everything += row.blob(column) + '\n' + row.text(column).toUtf8() + '\n';
    QVERIFY2(!everything.contains(code.toUtf8()), "the code must not be stored in clear");

    auto hash = m_database->prepare("SELECT code_sha256, salt FROM whatsapp_otp");
    QVERIFY(hash.step());
    QVERIFY(!hash.blob(1).isEmpty());
    // The digest is stored as raw bytes, taken over the code's digits followed by the salt; the
    // other order would give a different hash.
    QCOMPARE(hash.blob(0), QCryptographicHash::hash(code.toUtf8() + hash.blob(1), QCryptographicHash::Sha256));
}

void TestFunctions::verifyAfterWrongCodes_data()
{
    QTest::addColumn<int>("wrongTries");
    // What verifying the right code gives after the wrong tries; empty means it is accepted.
    QTest::addColumn<QString>("rightCodeFailure");
    QTest::newRow("right at once") << 0 << QString();
    QTest::newRow("one wrong, then right") << 1 << QString();
    QTest::newRow("four wrong, then right") << 4 << QString();
    // The fifth wrong try uses the code up, so the sixth call fails although its code is right.
    QTest::newRow("five wrong: code void") << 5 << QStringLiteral("failed-precondition");
}

void TestFunctions::verifyAfterWrongCodes()
{
    QFETCH(int, wrongTries);
    QFETCH(QString, rightCodeFailure);
    const QString code = requestCode();
    for (int i = 0; i < wrongTries; ++i) {
        const QString failure = verifyFailure(wrongCode(code));
        QVERIFY2(!failure.isEmpty(), "a wrong code must fail");
        QVERIFY2(failure != QLatin1String("answer without ok"), "a wrong code fails with a function error");
    }
    QCOMPARE(verifyFailure(code), rightCodeFailure);
}

void TestFunctions::codeIsSingleUse()
{
    const QString code = requestCode();
    QCOMPARE(verifyFailure(code), QString());
    // A used code gives the same error as a number that never requested one, see
    // codesOfOtherNumbersDoNotMatch.
    QCOMPARE(verifyFailure(code), QStringLiteral("failed-precondition"));
}

void TestFunctions::codeExpiresAfterTenMinutes_data()
{
    QTest::addColumn<int>("elapsedSeconds");
    QTest::addColumn<QString>("failure");
    QTest::newRow("9:59 later") << 599 << QString();
    // The limit itself is too late: 599 seconds pass, 600 do not.
    QTest::newRow("10:00 later") << 600 << QStringLiteral("deadline-exceeded");
    QTest::newRow("an hour later") << 3600 << QStringLiteral("deadline-exceeded");
}

void TestFunctions::codeExpiresAfterTenMinutes()
{
    QFETCH(int, elapsedSeconds);
    QFETCH(QString, failure);
    const QString code = requestCode();
    m_now = m_now.addSecs(elapsedSeconds);
    // The first late try reports the expiry; the one after it finds no valid code any more.
    QCOMPARE(verifyFailure(code), failure);
    if (!failure.isEmpty()) // an expired code stays void
        QCOMPARE(verifyFailure(code), QStringLiteral("failed-precondition"));
}

// The first code is requested at 9:30 and gets four wrong tries, the second at 9:39 and gets four
// more. At 9:48 the second must still work: it is 9 minutes old, while 18 have passed since the
// first request. Had the old tries still counted, the next wrong one would have been the fifth and
// voided the code.
void TestFunctions::newRequestReplacesCodeAndAttempts()
{
    const QString first = requestCode();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(verifyFailure(wrongCode(first)), QStringLiteral("invalid-argument"));
    m_now = m_now.addSecs(9 * 60);
    const QString second = requestCode();
    // With equal codes the next check would succeed and use up the code.
    if (second == first)
        QSKIP("the two random codes happen to be equal");
    // The replaced code counts as an ordinary wrong try against the new one.
    QCOMPARE(verifyFailure(first), QStringLiteral("invalid-argument"));
    // Four more wrong tries are allowed again, and the new code lives ten minutes from its request.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(verifyFailure(wrongCode(second)), QStringLiteral("invalid-argument"));
    m_now = m_now.addSecs(9 * 60);
    QCOMPARE(verifyFailure(second), QString());
}

void TestFunctions::codesOfOtherNumbersDoNotMatch()
{
    const QString code = requestCode(QStringLiteral("+212611111111"));
    // Must come before the right number's turn: a code already used would fail here for that
    // reason alone. The last check also shows that this failure leaves the code valid for its own
    // number.
    QCOMPARE(verifyFailure(code, QStringLiteral("+212622222222")), QStringLiteral("failed-precondition"));
    QCOMPARE(verifyFailure(code, QStringLiteral("+212611111111")), QString());
}

void TestFunctions::missingArgumentsAreInvalid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("data");
    QTest::newRow("request without number") << "requestWhatsappOtp" << QVariantMap{{"salonId", "s1"}};
    QTest::newRow("request with blank number")
        << "requestWhatsappOtp" << QVariantMap{{"whatsapp", "  "}, {"salonId", "s1"}};
    QTest::newRow("request without salon") << "requestWhatsappOtp" << QVariantMap{{"whatsapp", "+212612345678"}};
    QTest::newRow("verify without code") << "verifyWhatsappOtp" << QVariantMap{{"whatsapp", "+212612345678"}};
    // The code must be text. As a number, a code such as "012345" would lose its leading zero.
    QTest::newRow("verify with a numeric code")
        << "verifyWhatsappOtp" << QVariantMap{{"whatsapp", "+212612345678"}, {"code", 123456}};
    QTest::newRow("verify without number") << "verifyWhatsappOtp" << QVariantMap{{"code", "123456"}};
}

void TestFunctions::missingArgumentsAreInvalid()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, data);
    // No code was requested in these rows, yet the verify calls do not answer
    // "failed-precondition": arguments are checked before a code is looked up.
    QCOMPARE(failureCode(name, data), QStringLiteral("invalid-argument"));
    QVERIFY(firebase_services::outboxMessages(m_database).isEmpty());
}

void TestFunctions::cardPaymentsNeedTheCloud_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("status") << "getConnectAccountStatus";
    QTest::newRow("onboarding link") << "createConnectOnboardingLink";
}

void TestFunctions::cardPaymentsNeedTheCloud()
{
    QFETCH(QString, name);
    QString message;
    QCOMPARE(failureCode(name, {}, &message), QStringLiteral("failed-precondition"));
    // The error code alone does not tell the user why, so the text has to mention the cloud.
    QVERIFY2(message.contains(QLatin1String("cloud")), qPrintable(message));
}

void TestFunctions::syncAiPromosNowAnswersEmptyMap()
{
    QCOMPARE(call(QStringLiteral("syncAiPromosNow")), QVariantMap());
}

void TestFunctions::brokenStoreFailsAsInternal()
{
    if (firebase_services::cloudBackend())
        QSKIP("breaks the embedded database file");
    // Makes the next statement on this table fail. That error must arrive as a FunctionError,
    // since failureCode lets other exceptions through.
    m_database->exec("DROP TABLE whatsapp_otp");
    QCOMPARE(failureCode(QStringLiteral("requestWhatsappOtp"), {{"whatsapp", "+212612345678"}, {"salonId", "s1"}}),
             QStringLiteral("internal"));
}

QTEST_GUILESS_MAIN(TestFunctions)
#include "tst_functions.moc"
