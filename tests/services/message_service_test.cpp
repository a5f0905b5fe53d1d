/*
 * Runs MessageService against a database that each case creates and fills for itself. Live lists
 * are collected by a Recorder, one entry in values per emission, so a case waits for the expected
 * number of entries before it indexes them. One-time calls are awaited, and their effect is
 * checked by reading the stored documents back. The failure cases expect a CloudError, and where a
 * partial write is possible they also check that none was left.
 */
#include "services/service_test_support.h"

#include "services/message_service.h"

#include <QtTest>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;
using test::at;

namespace {

// The service is given the id while the tests read and write by the path below, so both must name
// the same document.
const QString conversationId = QStringLiteral("client1_salon1");
const QString conversationPath = QStringLiteral("conversations/client1_salon1");

// The unread count starts at 2 so that one more message gives 3, which a plain reset to 1 could
// not produce. The owner's count is left out; the case that needs it adds it.
ValueMap conversationDoc(const Timestamp &lastMessageAt, const QString &ownerId = QStringLiteral("salon1"))
{
    return ValueMap{
        {QStringLiteral("ownerId"), ownerId},
        {QStringLiteral("clientName"), QStringLiteral("Ana")},
        {QStringLiteral("lastMessageAt"), lastMessageAt},
        {QStringLiteral("unreadByClient"), 2},
    };
}

// Messages m000 .. m{count-1}, one second apart, m000 the oldest.
void putMessages(const test::ServiceDatabase &db, int count)
{
    cloud::WriteBatch batch = db.database.batch();
    for (int i = 0; i < count; ++i) {
        // The number is padded to three digits, so 7 becomes m007 and the ids sort as text in the
        // same order as sentAt.
        batch.set(
            db.database.doc(QStringLiteral("%1/messages/m%2").arg(conversationPath).arg(i, 3, 10, QLatin1Char('0'))),
            ValueMap{{QStringLiteral("senderId"), QStringLiteral("client1")},
                     {QStringLiteral("text"), QStringLiteral("message %1").arg(i)},
                     {QStringLiteral("sentAt"), Timestamp{1'700'000'000 + i, 123'456'000}}});
    }
    test::await(batch.commit());
}

// Sums up a page as its first id, last id and size, for example "m070..m119 (50)". Only the ends
// and the size are compared, so a wrong order in the middle would not show.
QString span(const QList<MessageModel> &messages)
{
    // first() and last() must not be called on an empty list.
    if (messages.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1..%2 (%3)").arg(messages.first().id, messages.last().id).arg(messages.size());
}

} // namespace

class MessageServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 120 messages make pages of 50, 50 and 20 and then an empty one, which covers a full page, a
    // short page and the end of the history.
    void pagesGoBackFiftyAtATime()
    {
        test::ServiceDatabase db;
        db.put(conversationPath, conversationDoc(at("2025-01-01T10:00:00Z")));
        putMessages(db, 120);
        const MessageService service(db.database);

        test::Recorder<QList<MessageModel>> latest(service.getMessages(conversationId));
        QTRY_COMPARE(latest.values.size(), 1);
        QCOMPARE(span(latest.values.at(0)), QStringLiteral("m070..m119 (50)"));

        // A page runs from oldest to newest, so its first message gives the time to go back from.
        // That time is exclusive: going back from m070 ends at m069, with no message repeated or
        // skipped.
        const auto older = test::await(service.getOlderMessages(conversationId, latest.values.at(0).first().sentAt));
        QCOMPARE(span(older), QStringLiteral("m020..m069 (50)"));
        const auto oldest = test::await(service.getOlderMessages(conversationId, older.first().sentAt));
        QCOMPARE(span(oldest), QStringLiteral("m000..m019 (20)"));
        // Going back from m000, the very first message, gives an empty list and not an error.
        QCOMPARE(span(test::await(service.getOlderMessages(conversationId, oldest.first().sentAt))),
                 QStringLiteral("none"));
    }

    void sendingTrimsAndUpdatesTheConversation()
    {
        test::ServiceDatabase db;
        db.put(conversationPath, conversationDoc(at("2025-01-01T10:00:00Z")));
        const MessageService service(db.database);
        test::Recorder<QList<MessageModel>> latest(service.getMessages(conversationId));
        // The empty list has to arrive before the message is sent. Otherwise the first emission
        // could already hold the message, and the second one awaited below might not come.
        QTRY_COMPARE(latest.values.size(), 1);

        test::await(service.sendMessage(conversationId, QStringLiteral("owner1"), QStringLiteral("  Bonjour Ana \n")));
        QTRY_COMPARE(latest.values.size(), 2);
        QCOMPARE(latest.values.at(1).size(), 1);
        const MessageModel sent = latest.values.at(1).at(0);
        QCOMPARE(sent.text, QStringLiteral("Bonjour Ana"));
        QCOMPARE(sent.senderId, QStringLiteral("owner1"));
        QCOMPARE(sent.type, QStringLiteral("text"));

        const auto conversation = db.read(conversationPath);
        QCOMPARE(conversation.get(QStringLiteral("lastMessage")), Value(QStringLiteral("Bonjour Ana")));
        QCOMPARE(conversation.get(QStringLiteral("unreadByClient")), Value(3));
        // The message and its conversation must carry the same time; the seeded one is from
        // January 2025, so a forgotten update would show.
        QCOMPARE(conversation.get(QStringLiteral("lastMessageAt")).toTimestamp(), sent.sentAt);
    }

    void sendingToAMissingConversationWritesNothing()
    {
        test::ServiceDatabase db;
        const MessageService service(db.database);
        QVERIFY_THROWS_EXCEPTION(
            cloud::CloudError,
            test::await(service.sendMessage(conversationId, QStringLiteral("owner1"), QStringLiteral("Bonjour"))));
        // The id the message would have had is not known here, so the whole collection is read.
        const auto messages = test::await(db.database.collection(conversationPath + QStringLiteral("/messages")).get());
        QVERIFY(messages.isEmpty());
    }

    void customRequestAnswerWritesOnlyWhatIsGiven()
    {
        test::ServiceDatabase db;
        const QString messagePath = conversationPath + QStringLiteral("/messages/r1");
        // The price is there from the start so that an answer without a price can be seen to leave
        // it alone.
        const ValueMap request{{QStringLiteral("type"), QStringLiteral("custom_request")},
                               {QStringLiteral("customRequestStatus"), QStringLiteral("pending")},
                               {QStringLiteral("proposedPrice"), 200.0}};
        db.put(messagePath, request);
        const MessageService service(db.database);

        test::await(service.updateCustomRequest(conversationId, QStringLiteral("r1"), QStringLiteral("rejected")));
        ValueMap expected = request;
        expected.insert(QStringLiteral("customRequestStatus"), QStringLiteral("rejected"));
        // The whole map is compared, so an extra key, such as an empty proposedDuration, would
        // fail the test too.
        QCOMPARE(db.read(messagePath).data(), expected);

        // The request has already been rejected at this point; a later answer still replaces the
        // earlier one.
        test::await(service.updateCustomRequest(conversationId, QStringLiteral("r1"), QStringLiteral("approved"), 250.0,
                                                90, QStringLiteral("Mariée")));
        const auto answered = db.read(messagePath);
        QCOMPARE(answered.get(QStringLiteral("proposedPrice")), Value(250.0));
        QCOMPARE(answered.get(QStringLiteral("proposedDuration")), Value(90));
        QCOMPARE(answered.get(QStringLiteral("proposedServiceName")), Value(QStringLiteral("Mariée")));

        QVERIFY_THROWS_EXCEPTION(cloud::CloudError,
                                 test::await(service.updateCustomRequest(conversationId, QStringLiteral("gone"),
                                                                         QStringLiteral("rejected"))));
    }

    void readMarkNeedsTheConversation()
    {
        test::ServiceDatabase db;
        ValueMap conversation = conversationDoc(at("2025-01-01T10:00:00Z"));
        // Any count but 0 would do, so that the 0 read back proves a write.
        conversation.insert(QStringLiteral("unreadByOwner"), 4);
        db.put(conversationPath, conversation);
        const MessageService service(db.database);
        test::await(service.markReadByOwner(conversationId));
        QCOMPARE(db.read(conversationPath).get(QStringLiteral("unreadByOwner")), Value(0));
        // No document exists under this id, and marking it read must fail instead of creating one.
        QVERIFY_THROWS_EXCEPTION(cloud::CloudError,
                                 test::await(service.markReadByOwner(QStringLiteral("other_salon1"))));
    }

    void ownerSeesTheFiftyLatestConversations()
    {
        test::ServiceDatabase db;
        // c00 to c54 are one second apart with c54 the latest. The fifty latest therefore run from
        // c54 down to c05, and c00 to c04 drop out.
        for (int i = 0; i < 55; ++i)
            db.put(QStringLiteral("conversations/c%1_salon1").arg(i, 2, 10, QLatin1Char('0')),
                   conversationDoc(Timestamp{1'700'000'000 + i, 0}));
        // Later than all the others, so it would head the list if the salon were not filtered on.
        db.put(QStringLiteral("conversations/x_salon2"),
               conversationDoc(Timestamp{1'800'000'000, 0}, QStringLiteral("salon2")));

        // The service is a temporary that is gone after this statement, so the list must arrive
        // without it.
        test::Recorder<QList<ConversationModel>> conversations(
            MessageService(db.database).getOwnerConversations(QStringLiteral("salon1")));
        QTRY_COMPARE(conversations.values.size(), 1);
        const auto list = conversations.values.at(0);
        QCOMPARE(list.size(), 50);
        QCOMPARE(list.first().id, QStringLiteral("c54_salon1"));
        QCOMPARE(list.last().id, QStringLiteral("c05_salon1"));
    }

    // The service and the request's answer are one transaction: both or neither.
    void approvalAppendsTheServiceAndAnswersTogether_data()
    {
        QTest::addColumn<bool>("salonExists");
        QTest::addColumn<bool>("messageExists");
        QTest::newRow("both there") << true << true;
        QTest::newRow("no salon") << false << true;
        QTest::newRow("no message") << true << false;
    }

    void approvalAppendsTheServiceAndAnswersTogether()
    {
        QFETCH(bool, salonExists);
        QFETCH(bool, messageExists);
        test::ServiceDatabase db;
        const ValueMap existing{{QStringLiteral("name"), QStringLiteral("Coupe")}};
        if (salonExists)
            db.put(QStringLiteral("salons/salon1"), ValueMap{{QStringLiteral("services"), cloud::ValueList{existing}}});
        // The conversation is there in every row, so a failure can only come from the missing
        // salon or message.
        db.put(conversationPath, conversationDoc(at("2025-01-01T10:00:00Z")));
        const QString messagePath = conversationPath + QStringLiteral("/messages/r1");
        if (messageExists)
            db.put(messagePath, ValueMap{{QStringLiteral("type"), QStringLiteral("custom_request")}});
        const ValueMap added{{QStringLiteral("name"), QStringLiteral("Tresses")},
                             {QStringLiteral("visibleTo"), cloud::ValueList{Value(QStringLiteral("client1"))}}};
        const MessageService service(db.database);
        bool failed = false;
        // One row succeeds and two throw, so the outcome is kept in a flag and compared with the
        // row's data afterwards.
        try {
            test::await(service.approveCustomRequest(conversationId, QStringLiteral("r1"), QStringLiteral("salon1"),
                                                     added, 150.0, 45, QStringLiteral("Tresses")));
        } catch (const cloud::CloudError &) {
            failed = true;
        }
        QCOMPARE(failed, !(salonExists && messageExists));
        if (salonExists) {
            const cloud::ValueList services =
                db.read(QStringLiteral("salons/salon1")).get(QStringLiteral("services")).toList();
            // On success the new service comes after the existing one; on failure the list is as
            // it was seeded.
            QCOMPARE(services, failed ? cloud::ValueList{existing} : (cloud::ValueList{existing, added}));
        }
        if (messageExists) {
            const auto message = db.read(messagePath);
            // The message was stored without a status, and reading an absent field gives an empty
            // Value, so this shows that the failed approval left it unanswered.
            QCOMPARE(message.get(QStringLiteral("customRequestStatus")),
                     failed ? Value() : Value(QStringLiteral("approved")));
            if (!failed) {
                QCOMPARE(message.get(QStringLiteral("proposedPrice")), Value(150.0));
                QCOMPARE(message.get(QStringLiteral("proposedDuration")), Value(qint64(45)));
                QCOMPARE(message.get(QStringLiteral("proposedServiceName")), Value(QStringLiteral("Tresses")));
            }
        }
    }
};

// The include below brings in the moc output, which a Q_OBJECT class declared in a source file
// needs in order to link.
QTEST_GUILESS_MAIN(MessageServiceTest)
#include "message_service_test.moc"
