/*
 * Builds client summaries, conversations, messages, review rewards and users from in-memory value
 * maps, then checks their defaults, conversions and derived answers. The table-driven tests work
 * in pairs: a slot ending in _data fills the rows, and QTest runs the slot of the same name once
 * per row, fetching the columns by name. Where a default is the current time, the test takes the
 * clock before the reading and requires a result that is no earlier. The fixed instant named
 * created serves wherever a time must come back unchanged.
 */
#include "models/client_summary_model.h"
#include "models/conversation_model.h"
#include "models/message_model.h"
#include "models/record_error.h"
#include "models/review_reward_model.h"
#include "models/user_model.h"

#include <QTest>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// QTest carries table cells through Qt's metatype system, so the types used as columns below are
// declared to it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(cloud::Value)
Q_DECLARE_METATYPE(cloud::ValueMap)
Q_DECLARE_METATYPE(UserType)

namespace {

// The second component is not zero, so a reading that dropped it would not compare equal.
const Timestamp created{1'741'338'000, 123'456'000};

} // namespace

class ClientConversationModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summaryDefaults();
    void favoriteService_data();
    void favoriteService();
    void isWalkIn_data();
    void isWalkIn();
    void conversationDefaults();
    void messageReads();
    void reviewReward();
    void userType_data();
    void userType();
    void userDefaults();
    void userFromWebFields_data();
    void userFromWebFields();
};

void ClientConversationModelTest::summaryDefaults()
{
    // The default visit times are the moment of reading, which cannot be known exactly, so the
    // clock is taken on both sides of the call.
    const Timestamp before = Timestamp::now();
    const ClientSummaryModel c = ClientSummaryModel::fromMap(QStringLiteral("k1"), {});
    const Timestamp after = Timestamp::now();
    QCOMPARE(c.type, QStringLiteral("registered"));
    // A missing name becomes a dash that can be shown, while a missing phone stays empty.
    QCOMPARE(c.clientName, QStringLiteral("—"));
    QVERIFY(c.clientPhone.isEmpty());
    QVERIFY(before <= c.firstVisit && c.lastVisit <= after);
    QCOMPARE(c.visitCount, qint64(0));
    QCOMPARE(c.totalSpent, 0.0);
    QVERIFY(c.servicesCount.isEmpty());

    // The stored 450 is an integer and must come back as the real 450.0.
    const ClientSummaryModel spent = ClientSummaryModel::fromMap(
        QStringLiteral("k2"), ValueMap{{QStringLiteral("totalSpent"), 450}, {QStringLiteral("lastVisit"), created}});
    QCOMPARE(spent.totalSpent, 450.0);
    QCOMPARE(spent.lastVisit, created);
}

void ClientConversationModelTest::favoriteService_data()
{
    QTest::addColumn<ValueMap>("counts");
    QTest::addColumn<QString>("favorite");
    // Equal counts are settled by stored order. Coupe and Brushing both have 3 and Coupe wins
    // although it sorts later, so the answer is not alphabetical; the next row swaps the two and
    // expects Brushing.
    QTest::newRow("tie goes to the first stored")
        << ValueMap{{QStringLiteral("Coupe"), 3}, {QStringLiteral("Brushing"), 3}, {QStringLiteral("Soin"), 0}}
        << "Coupe";
    QTest::newRow("tie, other order") << ValueMap{{QStringLiteral("Brushing"), 3}, {QStringLiteral("Coupe"), 3}}
                                      << "Brushing";
    // The highest count, 4, sits in the middle, so taking the first or the last entry would fail.
    QTest::newRow("highest wins") << ValueMap{{QStringLiteral("Coupe"), 1},
                                              {QStringLiteral("Soin"), 4},
                                              {QStringLiteral("Brushing"), 2}}
                                  << "Soin";
    // A service must have a count above zero to be the favorite; otherwise the dash is given.
    QTest::newRow("only zeros") << ValueMap{{QStringLiteral("Coupe"), 0}, {QStringLiteral("Soin"), 0}} << "—";
    // A null count must neither stop the reading nor win.
    QTest::newRow("negative and null") << ValueMap{{QStringLiteral("Coupe"), -2}, {QStringLiteral("Soin"), Value()}}
                                       << "—";
    QTest::newRow("empty") << ValueMap{} << "—";
}

// The counts go through fromMap, so the test also covers that reading keeps their stored order.
void ClientConversationModelTest::favoriteService()
{
    QFETCH(ValueMap, counts);
    QFETCH(QString, favorite);
    const ClientSummaryModel c =
        ClientSummaryModel::fromMap(QStringLiteral("k1"), ValueMap{{QStringLiteral("servicesCount"), counts}});
    QCOMPARE(c.favoriteService(), favorite);
}

void ClientConversationModelTest::isWalkIn_data()
{
    QTest::addColumn<Value>("type");
    QTest::addColumn<bool>("walkIn");
    QTest::newRow("walk-in") << Value("walk-in") << true;
    QTest::newRow("registered") << Value("registered") << false;
    // The key is present here with a null value; the type then falls back to "registered", which
    // is not a walk-in.
    QTest::newRow("absent") << Value() << false;
    // The comparison is case-sensitive.
    QTest::newRow("Walk-in") << Value("Walk-in") << false;
}

void ClientConversationModelTest::isWalkIn()
{
    QFETCH(Value, type);
    QFETCH(bool, walkIn);
    QCOMPARE(ClientSummaryModel::fromMap(QStringLiteral("k"), ValueMap{{QStringLiteral("type"), type}}).isWalkIn(),
             walkIn);
}

void ClientConversationModelTest::conversationDefaults()
{
    const Timestamp before = Timestamp::now();
    // The identifier comes from the first argument and is kept whole, underscore included.
    const ConversationModel c = ConversationModel::fromMap(QStringLiteral("u1_s1"), {});
    QVERIFY(before <= c.lastMessageAt);
    QCOMPARE(c.id, QStringLiteral("u1_s1"));
    QVERIFY(c.clientName.isEmpty() && c.lastMessage.isEmpty());
    QCOMPARE(c.unreadByOwner, qint64(0));

    const ConversationModel d = ConversationModel::fromMap(
        QStringLiteral("u1_s1"),
        ValueMap{{QStringLiteral("lastMessageAt"), created}, {QStringLiteral("unreadByOwner"), 2}});
    QCOMPARE(d.lastMessageAt, created);
    QCOMPARE(d.unreadByOwner, qint64(2));
}

void ClientConversationModelTest::messageReads()
{
    // A pending server time reads as null: the message must still show, stamped now.
    const Timestamp before = Timestamp::now();
    const MessageModel pending = MessageModel::fromMap(
        QStringLiteral("g1"),
        ValueMap{{QStringLiteral("sentAt"), Value()}, {QStringLiteral("senderId"), "bot_welcome"}});
    QVERIFY(before <= pending.sentAt);
    QCOMPARE(pending.type, QStringLiteral("text"));
    // These fields stay unset instead of becoming empty or zero, so a proposed price of 0 can be
    // told from no proposal.
    QVERIFY(!pending.imageUrl && !pending.customRequestStatus && !pending.proposedPrice && !pending.proposedDuration);

    // The price 250 is stored as an integer and widened to a real; the duration 90 stays an
    // integer.
    const MessageModel request = MessageModel::fromMap(QStringLiteral("g2"),
                                                       ValueMap{{QStringLiteral("type"), "custom_request"},
                                                                {QStringLiteral("sentAt"), created},
                                                                {QStringLiteral("customRequestStatus"), "pending"},
                                                                {QStringLiteral("proposedPrice"), 250},
                                                                {QStringLiteral("proposedDuration"), 90}});
    QCOMPARE(request.sentAt, created);
    QCOMPARE(request.proposedPrice, std::optional<double>(250.0));
    QCOMPARE(request.proposedDuration, std::optional<qint64>(90));
    QCOMPARE(request.customRequestStatus, std::optional<QString>(QStringLiteral("pending")));
}

void ClientConversationModelTest::reviewReward()
{
    // A status of 7 does not stop the reading, so this model does not check that key; createdAt is
    // what it requires.
    const ReviewRewardModel r = ReviewRewardModel::fromMap(
        QStringLiteral("r1"), ValueMap{{QStringLiteral("createdAt"), created}, {QStringLiteral("status"), 7}});
    QCOMPARE(r.id, QStringLiteral("r1"));
    QCOMPARE(r.createdAt, created);
    QVERIFY_THROWS_EXCEPTION(
        RecordError, ReviewRewardModel::fromMap(QStringLiteral("r2"), ValueMap{{QStringLiteral("status"), "pending"}}));
}

void ClientConversationModelTest::userType_data()
{
    QTest::addColumn<Value>("stored");
    QTest::addColumn<UserType>("type");
    QTest::newRow("owner") << Value("owner") << UserType::owner;
    // Just the exact text "owner" gives an owner. Other spellings and a null fall back to client,
    // the lesser role.
    QTest::newRow("Owner") << Value("Owner") << UserType::client;
    QTest::newRow("client") << Value("client") << UserType::client;
    QTest::newRow("absent") << Value() << UserType::client;
}

void ClientConversationModelTest::userType()
{
    QFETCH(Value, stored);
    QFETCH(UserType, type);
    // createdAt is supplied because fromMap refuses a user without it.
    const UserModel u = UserModel::fromMap(
        QStringLiteral("u1"), ValueMap{{QStringLiteral("userType"), stored}, {QStringLiteral("createdAt"), created}});
    QCOMPARE(u.userType, type);
}

void ClientConversationModelTest::userDefaults()
{
    const UserModel u = UserModel::fromMap(QStringLiteral("u1"), ValueMap{{QStringLiteral("createdAt"), created}});
    QCOMPARE(u.id, QStringLiteral("u1"));
    QVERIFY(u.email.isEmpty() && u.fullName.isEmpty() && u.phone.isEmpty() && u.city.isEmpty());
    QVERIFY(!u.profileImageUrl && !u.fcmToken && !u.pinHash);
    QVERIFY(u.favorites.isEmpty());
    // Notifications are the one flag here that starts switched on.
    QVERIFY(!u.hasClaimedOffer && !u.promoCodeUsed && u.notificationsEnabled);
    QCOMPARE(u.createdAt, created);
}

void ClientConversationModelTest::userFromWebFields_data()
{
    QTest::addColumn<Value>("createdAt");
    QTest::addColumn<bool>("kept");
    QTest::newRow("timestamp") << Value(created) << true;
    QTest::newRow("absent") << Value() << false;
    // Web fields are read more leniently than fromMap: a creation time that is null or not a
    // timestamp is replaced by the current time instead of raising an error.
    QTest::newRow("unreadable text") << Value("hier") << false;
}

void ClientConversationModelTest::userFromWebFields()
{
    QFETCH(Value, createdAt);
    QFETCH(bool, kept);
    const Timestamp before = Timestamp::now();
    const UserModel u = UserModel::fromWebFields(
        QStringLiteral("u1"), ValueMap{{QStringLiteral("email"), "a@b.c"}, {QStringLiteral("createdAt"), createdAt}});
    QCOMPARE(u.email, QStringLiteral("a@b.c"));
    if (kept)
        QCOMPARE(u.createdAt, created);
    else
        QVERIFY(before <= u.createdAt);
    // The other keys keep their checks.
    QVERIFY_THROWS_EXCEPTION(RecordError,
                             UserModel::fromWebFields(QStringLiteral("u1"), ValueMap{{QStringLiteral("email"), 42}}));
}

// Runs the slots without a GUI application. The class is defined in a source file, so its moc
// output has to be included below it.
QTEST_GUILESS_MAIN(ClientConversationModelTest)
#include "client_conversation_model_test.moc"
