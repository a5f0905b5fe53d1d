/*
 * Runs AuthService::deleteAccount() on the stores of an AccountFixture and checks what goes, in
 * which order, in batches of what size, and what is left after a refusal or a failed commit. A
 * test creates the account, seeds documents around it, signs in, empties the journal, runs the
 * deletion and compares the journal and the store with what it expects. m_uid has to be set before
 * seedOwnedSalon() and seedPhoto(), which build their data from it. The last test asks Auth
 * directly how old a sign-in may be.
 */
#include "account/account_fixture.h"

#include "support/await_task.h"

#include "services/auth_service.h"

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/http/http_client.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

ValueMap field(const QString &key, const Value &value)
{
    ValueMap map;
    map.insert(key, value);
    return map;
}

// Turns the outcome of a task into text: the message of a std::exception, or an empty string when
// the task finished. Callers read the empty string as success, and the interruption test ends its
// loop on it.
QString failureOf(QCoro::Task<void> task)
{
    try {
        test::await(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, so no row sees the documents, the
// clock or the journal of another. A slot ending in _data fills the table of the slot with the
// same name and runs before init(), when there is no fixture yet.
class AccountDeletionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void deletesEverythingInOrder();
    void phoneSignInUnlinkedOnlyWhenLinked_data();
    void phoneSignInUnlinkedOnlyWhenLinked();
    void refusals_data();
    void refusals();
    void largeSetsGoInBatchesOf500();
    void interruptedAtAnyStepTheOwnerCanDeleteAgain();
    void recentSignIn_data();
    void recentSignIn();

private:
    std::unique_ptr<AuthService> service() const;
    void seedOwnedSalon();
    void seedPhoto();

    // Null outside the span from init() to cleanup(); the interruption test replaces it in every
    // round.
    std::unique_ptr<AccountFixture> m_fixture;
    // The uid of the account under test, set anew by each test that creates one.
    QString m_uid;
};

void AccountDeletionTest::init()
{
    m_fixture = std::make_unique<AccountFixture>();
}

void AccountDeletionTest::cleanup()
{
    m_fixture.reset();
}

// The service works on the fixture's observed database, storage and auth, so its writes end up in
// the journal. A new service per call loses nothing, because the data lives in the fixture; the
// interruption test relies on this when a second service finishes the work of the first.
std::unique_ptr<AuthService> AccountDeletionTest::service() const
{
    return std::make_unique<AuthService>(m_fixture->auth(), m_fixture->database(), m_fixture->storage(),
                                         std::shared_ptr<http::HttpClient>(), QString(), QString());
}

// Gives the account m_uid the salon salon1, with two team members, two appointments that each have
// a private contact, and one document in each of seven collections. The salon "other" belongs to
// someone else and has to survive the deletion.
void AccountDeletionTest::seedOwnedSalon()
{
    const QString salon = QStringLiteral("salon1");
    m_fixture->seed(QStringLiteral("salons/salon1"), field(QStringLiteral("ownerId"), m_uid));
    m_fixture->seed(QStringLiteral("salons/other"), field(QStringLiteral("ownerId"), Value("someone")));
    m_fixture->seed(QStringLiteral("salons/salon1/teamMembers/m1"), field(QStringLiteral("name"), Value("Sara")));
    m_fixture->seed(QStringLiteral("salons/salon1/teamMembers/m2"), field(QStringLiteral("name"), Value("Nadia")));
    for (const QString &id : {QStringLiteral("a1"), QStringLiteral("a2")}) {
        m_fixture->seed(QStringLiteral("appointments/") + id, field(QStringLiteral("salonId"), salon));
        m_fixture->seed(QStringLiteral("appointments/%1/private/contact").arg(id),
                        field(QStringLiteral("clientPhone"), Value("+212600000002")));
    }
    // The id is the first two letters of the collection and a 1: charges/ch1, waitlist/wa1.
    // Promotions and products both give pr1, which does not clash because the collections differ;
    // the first is expected to be deleted and the second to stay.
    for (const QString &collection :
         {QStringLiteral("promotions"), QStringLiteral("charges"), QStringLiteral("reviews"),
          QStringLiteral("waitlist"), QStringLiteral("inventory"), QStringLiteral("products"),
          QStringLiteral("orders")})
        m_fixture->seed(collection + QStringLiteral("/") + collection.left(2) + QStringLiteral("1"),
                        field(QStringLiteral("salonId"), salon));
}

// Stores a small file under the path the deletion is expected to remove, user_profiles/ followed
// by the uid and .jpg. The upload leaves no journal entry, since the storage observer records
// removals.
void AccountDeletionTest::seedPhoto()
{
    QTemporaryFile photo;
    QVERIFY(photo.open());
    photo.write("jpeg");
    // Closing flushes the bytes, so that putFile() can read them by name. The file itself stays on
    // disk until photo leaves the scope, after the upload has been awaited.
    photo.close();
    test::await(m_fixture->storage().putFile(QStringLiteral("user_profiles/") + m_uid + QStringLiteral(".jpg"),
                                             photo.fileName()));
}

// Seeds something for every step of the deletion, next to documents of other people that look
// alike, then compares the whole journal. The order matters: what hangs below a salon or a
// conversation goes before its parent, and the profile and the account go last, so that a deletion
// that stops early can be started again.
void AccountDeletionTest::deletesEverythingInOrder()
{
    m_uid = m_fixture->createAccount(true);
    m_fixture->seed(QStringLiteral("users/") + m_uid, field(QStringLiteral("fullName"), Value("Amina")));
    // The account is the client here and the salon is not its own, so this appointment has to be
    // found by clientId; a1 and a2 are found by salonId. x1 below matches neither and stays.
    m_fixture->seed(QStringLiteral("appointments/c1"),
                    ValueMap{{QStringLiteral("clientId"), m_uid}, {QStringLiteral("salonId"), Value("elsewhere")}});
    m_fixture->seed(QStringLiteral("appointments/c1/private/contact"),
                    field(QStringLiteral("clientName"), Value("Amina")));
    m_fixture->seed(QStringLiteral("appointments/x1"), field(QStringLiteral("salonId"), Value("elsewhere")));
    m_fixture->seed(QStringLiteral("appointments/x1/private/contact"),
                    field(QStringLiteral("clientName"), Value("Yasmine")));
    m_fixture->seed(QStringLiteral("notifications/n1"), field(QStringLiteral("userId"), m_uid));
    m_fixture->seed(QStringLiteral("notifications/n2"), field(QStringLiteral("userId"), Value("someone")));
    m_fixture->seed(QStringLiteral("points/p1"), field(QStringLiteral("userId"), m_uid));
    seedOwnedSalon();
    // The account is the second participant, so the conversation has to be found wherever the uid
    // stands in the list.
    m_fixture->seed(QStringLiteral("conversations/cv1"),
                    field(QStringLiteral("participants"), ValueList{Value("client7"), Value(m_uid)}));
    m_fixture->seed(QStringLiteral("conversations/cv1/messages/x1"), field(QStringLiteral("text"), Value("Bonjour")));
    m_fixture->seed(QStringLiteral("conversations/cv1/messages/x2"), field(QStringLiteral("text"), Value("Merci")));
    m_fixture->seed(QStringLiteral("conversations/cv2"),
                    field(QStringLiteral("participants"), ValueList{Value("someone")}));
    m_fixture->seed(QStringLiteral("conversations/cv2/messages/y1"), field(QStringLiteral("text"), Value("Salut")));
    seedPhoto();
    m_fixture->signIn();
    m_fixture->clearJournal();

    // The temporary service lives until the end of this statement, and await() has seen the task
    // through by then. A task kept in a variable and awaited in a later statement would outlive
    // its service.
    test::await(service()->deleteAccount());

    // Of these 24 entries 20 are document deletes, and the batch sizes below add up to the same
    // 20: 2 for c1 and its contact, 1 notification, 1 for the points, 2 team members, 4 for a1 and
    // a2 with their contacts, six single ones from the promotion to the salon, 2 messages, the
    // conversation and the profile.
    QStringList expected{
        QStringLiteral("check recent sign-in"),
        QStringLiteral("delete appointments/c1"),
        QStringLiteral("delete appointments/c1/private/contact"),
        QStringLiteral("delete notifications/n1"),
        QStringLiteral("delete points/p1"),
        QStringLiteral("delete salons/salon1/teamMembers/m1"),
        QStringLiteral("delete salons/salon1/teamMembers/m2"),
        QStringLiteral("delete appointments/a1"),
        QStringLiteral("delete appointments/a1/private/contact"),
        QStringLiteral("delete appointments/a2"),
        QStringLiteral("delete appointments/a2/private/contact"),
        QStringLiteral("delete promotions/pr1"),
        QStringLiteral("delete charges/ch1"),
        QStringLiteral("delete reviews/re1"),
        QStringLiteral("delete waitlist/wa1"),
        QStringLiteral("delete inventory/in1"),
        QStringLiteral("delete salons/salon1"),
        QStringLiteral("delete conversations/cv1/messages/x1"),
        QStringLiteral("delete conversations/cv1/messages/x2"),
        QStringLiteral("delete conversations/cv1"),
        QStringLiteral("storage remove user_profiles/{uid}.jpg"),
        QStringLiteral("unlink phone"),
        QStringLiteral("delete users/{uid}"),
        QStringLiteral("delete account"),
    };
    expected.replaceInStrings(QStringLiteral("{uid}"), m_uid);
    QCOMPARE(m_fixture->journal(), expected);

    // One batch per query, as long as it fits.
    QCOMPARE(m_fixture->commitSizes(), (QList<qsizetype>{2, 1, 1, 2, 4, 1, 1, 1, 1, 1, 1, 2, 1, 1}));

    // Products and orders carry the salonId of the deleted salon and are still expected to stay.
    // The other paths belong to other people.
    for (const QString &kept : {QStringLiteral("appointments/x1"), QStringLiteral("appointments/x1/private/contact"),
                                QStringLiteral("notifications/n2"), QStringLiteral("salons/other"),
                                QStringLiteral("products/pr1"), QStringLiteral("orders/or1"),
                                QStringLiteral("conversations/cv2"), QStringLiteral("conversations/cv2/messages/y1")})
        QVERIFY2(m_fixture->exists(kept), qPrintable(kept));
    QVERIFY(!m_fixture->exists(QStringLiteral("appointments/a1/private/contact")));
    QVERIFY(!m_fixture->auth().currentUser());
    // Signing in with the right password has to fail now, which shows that the account itself is
    // gone and not just the session.
    QVERIFY_THROWS_EXCEPTION(auth::AuthError,
                             m_fixture->accounts()->signIn(AccountFixture::kEmail, AccountFixture::kPassword));
    QVERIFY_THROWS_EXCEPTION(storage::StorageError,
                             test::await(m_fixture->storage().downloadUrl(QStringLiteral("user_profiles/") + m_uid
                                                                          + QStringLiteral(".jpg"))));
}

void AccountDeletionTest::phoneSignInUnlinkedOnlyWhenLinked_data()
{
    QTest::addColumn<bool>("phone");
    QTest::newRow("phone sign-in") << true;
    QTest::newRow("password only") << false;
}

// Compares the journals of an account with a linked phone and one without; they may differ in the
// unlink entry alone.
void AccountDeletionTest::phoneSignInUnlinkedOnlyWhenLinked()
{
    QFETCH(bool, phone);
    // No salon, no photo: the steps of the salon are skipped, the missing photo is no failure.
    m_uid = m_fixture->createAccount(phone);
    m_fixture->seed(QStringLiteral("users/") + m_uid, field(QStringLiteral("fullName"), Value("Amina")));
    m_fixture->seed(QStringLiteral("conversations/cv1"),
                    field(QStringLiteral("participants"), ValueList{Value(m_uid)}));
    m_fixture->signIn();
    m_fixture->clearJournal();

    test::await(service()->deleteAccount());

    // The conversation has no messages, so no commit for messages is expected before its own. The
    // storage removal is listed although there is no photo, because the observer writes its entry
    // before it passes the call on.
    QStringList expected{QStringLiteral("check recent sign-in"), QStringLiteral("delete conversations/cv1"),
                         QStringLiteral("storage remove user_profiles/") + m_uid + QStringLiteral(".jpg")};
    if (phone)
        expected << QStringLiteral("unlink phone");
    expected << QStringLiteral("delete users/") + m_uid << QStringLiteral("delete account");
    QCOMPARE(m_fixture->journal(), expected);
    QVERIFY(!m_fixture->auth().currentUser());
}

// A failure between asterisks is a part of the message to look for; one without them is the whole
// message. Qt Test compares the type of a value with its column, hence qint64(0) in place of a
// plain 0.
void AccountDeletionTest::refusals_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<qint64>("secondsSinceSignIn");
    QTest::addColumn<QString>("failure");

    QTest::newRow("nobody signed in") << false << qint64(0) << QStringLiteral("Non connecté");
    QTest::newRow("sign-in too old") << true << embedded::AuthAccounts::RecentSignInSeconds + 60
                                     << QStringLiteral("*requires-recent-login*");
}

// A refused deletion has to leave everything as it was: no commit, the profile and the salon still
// there, and the session neither opened nor closed.
void AccountDeletionTest::refusals()
{
    QFETCH(bool, signedIn);
    QFETCH(qint64, secondsSinceSignIn);
    QFETCH(QString, failure);

    m_uid = m_fixture->createAccount();
    m_fixture->seed(QStringLiteral("users/") + m_uid, field(QStringLiteral("fullName"), Value("Amina")));
    seedOwnedSalon();
    if (signedIn)
        m_fixture->signIn();
    // Time in the fixture moves by this call alone, so the age of the sign-in is exactly the
    // number of seconds in the row.
    m_fixture->advance(secondsSinceSignIn);
    m_fixture->clearJournal();

    const QString error = failureOf(service()->deleteAccount());
    // Takes off both asterisks: "*requires-recent-login*" becomes "requires-recent-login", which
    // has to occur somewhere in the message.
    if (failure.startsWith(QLatin1Char('*')))
        QVERIFY2(error.contains(failure.mid(1).chopped(1)), qPrintable(error));
    else
        QCOMPARE(error, failure);

    QVERIFY(m_fixture->commitSizes().isEmpty());
    QVERIFY(m_fixture->exists(QStringLiteral("users/") + m_uid));
    QVERIFY(m_fixture->exists(QStringLiteral("salons/salon1")));
    QCOMPARE(bool(m_fixture->auth().currentUser()), signedIn);
}

// 300 appointments with their contacts make 600 writes, committed as 500 and 100, so the first
// batch holds 250 whole pairs. The 501 notifications go as 500 and 1, and the profile makes the
// last commit of 1.
void AccountDeletionTest::largeSetsGoInBatchesOf500()
{
    m_uid = m_fixture->createAccount();
    QList<std::pair<QString, ValueMap>> documents;
    for (int i = 0; i < 300; ++i) {
        // The number is padded to three digits, c000 to c299, so that the order of the ids as text
        // is the order of the numbers.
        const QString id = QStringLiteral("appointments/c%1").arg(i, 3, 10, QLatin1Char('0'));
        documents.append({id, field(QStringLiteral("clientId"), m_uid)});
        documents.append(
            {id + QStringLiteral("/private/contact"), field(QStringLiteral("clientName"), Value("Amina"))});
    }
    for (int i = 0; i < 501; ++i)
        documents.append({QStringLiteral("notifications/n%1").arg(i, 3, 10, QLatin1Char('0')),
                          field(QStringLiteral("userId"), m_uid)});
    m_fixture->seedMany(documents);
    m_fixture->signIn();
    m_fixture->clearJournal();

    test::await(service()->deleteAccount());

    // An appointment and its contact always share a batch.
    QCOMPARE(m_fixture->commitSizes(), (QList<qsizetype>{500, 100, 500, 1, 1}));
    // The check of the sign-in, the storage removal, 600 appointment documents, 501 notifications,
    // the profile and the account. No phone is linked, so there is no unlink entry.
    QCOMPARE(m_fixture->journal().size(), 1 + 1 + 600 + 501 + 1 + 1);
    for (const auto &[path, data] : documents)
        QVERIFY2(!m_fixture->exists(path), qPrintable(path));
}

// Stopped at any of its writes, the deletion leaves the account with its profile, so that the
// owner signs in (the profile says owner) and deletes again; the second run finishes the work.
void AccountDeletionTest::interruptedAtAnyStepTheOwnerCanDeleteAgain()
{
    int interruptions = 0;
    // The loop needs no upper limit. Rounds 0 to 11 each stop the deletion at a later commit; in
    // round 12 all twelve commits pass, the armed failure is not reached, the message is empty and
    // the loop ends.
    for (int commitsBefore = 0;; ++commitsBefore) {
        // Each round needs a store that no earlier deletion has touched, so it starts with a
        // fixture of its own in place of the one from init().
        m_fixture = std::make_unique<AccountFixture>();
        m_uid = m_fixture->createAccount(true);
        m_fixture->seed(QStringLiteral("users/") + m_uid, field(QStringLiteral("userType"), Value("owner")));
        m_fixture->seed(QStringLiteral("appointments/c1"), field(QStringLiteral("clientId"), m_uid));
        seedOwnedSalon();
        m_fixture->seed(QStringLiteral("conversations/cv1"),
                        field(QStringLiteral("participants"), ValueList{Value(m_uid)}));
        m_fixture->seed(QStringLiteral("conversations/cv1/messages/x1"),
                        field(QStringLiteral("text"), Value("Bonjour")));
        m_fixture->signIn();
        m_fixture->failCommitAfter(commitsBefore);

        const QString failure = failureOf(service()->deleteAccount());
        if (failure.isEmpty())
            break;
        ++interruptions;
        const QString step = QStringLiteral("stopped after %1 commits: ").arg(commitsBefore);
        // This also holds in the last interrupted round, where the commit that fails is the one
        // for the profile: the photo and the phone link are gone by then, but the owner can still
        // sign in with the password.
        QVERIFY2(m_fixture->exists(QStringLiteral("users/") + m_uid), qPrintable(step + QStringLiteral("no profile")));
        QVERIFY2(m_fixture->auth().currentUser(), qPrintable(step + QStringLiteral("signed out")));
        test::await(m_fixture->auth().signOut());
        m_fixture->signIn();

        // The failure disarms itself after it has struck, so this run meets no other. It has to
        // cope with documents, a photo and a phone link that the first run may already have
        // removed.
        test::await(service()->deleteAccount());
        for (const QString &gone :
             {QStringLiteral("users/") + m_uid, QStringLiteral("appointments/c1"), QStringLiteral("salons/salon1"),
              QStringLiteral("salons/salon1/teamMembers/m1"), QStringLiteral("appointments/a1"),
              QStringLiteral("appointments/a1/private/contact"), QStringLiteral("inventory/in1"),
              QStringLiteral("conversations/cv1"), QStringLiteral("conversations/cv1/messages/x1")})
            QVERIFY2(!m_fixture->exists(gone), qPrintable(step + gone));
        QVERIFY(m_fixture->exists(QStringLiteral("salons/other")));
        QVERIFY_THROWS_EXCEPTION(auth::AuthError,
                                 m_fixture->accounts()->signIn(AccountFixture::kEmail, AccountFixture::kPassword));
    }
    // Every commit of the deletion was interrupted once: the client appointment, the team, the
    // six collections of the salon, the salon, the messages, the conversation and the profile.
    QCOMPARE(interruptions, 12);
}

// The window is open at its end: an age of RecentSignInSeconds - 1 is still recent, an age of
// exactly RecentSignInSeconds is not.
void AccountDeletionTest::recentSignIn_data()
{
    QTest::addColumn<qint64>("secondsSinceSignIn");
    QTest::addColumn<bool>("recent");
    QTest::newRow("just signed in") << qint64(0) << true;
    QTest::newRow("last second of the window") << embedded::AuthAccounts::RecentSignInSeconds - 1 << true;
    QTest::newRow("window over") << embedded::AuthAccounts::RecentSignInSeconds << false;
}

void AccountDeletionTest::recentSignIn()
{
    QFETCH(qint64, secondsSinceSignIn);
    QFETCH(bool, recent);

    m_uid = m_fixture->createAccount();
    m_fixture->signIn();
    m_fixture->advance(secondsSinceSignIn);
    // A refreshed token does not make the sign-in recent.
    test::await(m_fixture->auth().idToken(true));

    // Stays empty when the check passes, which is what a row with a recent sign-in expects.
    QString code;
    try {
        test::await(m_fixture->auth().checkRecentSignIn());
    } catch (const auth::AuthError &error) {
        code = error.code();
    }
    QCOMPARE(code, recent ? QString() : QStringLiteral("requires-recent-login"));
    // A refused check does not end the session: its token still leads to the same account.
    QCOMPARE(m_fixture->accounts()->lookup(test::await(m_fixture->auth().idToken(false))).uid, m_uid);
}

QTEST_GUILESS_MAIN(AccountDeletionTest)
#include "account_deletion_test.moc"
