/*
 * Fills a new store file with an owner's account and a salon of the requested size. seedSalon
 * creates the account first, because its uid goes into the documents, then lets Seeder build the
 * whole list of writes in memory and commits it in batches. Seeder's constructor filters the demo
 * salon's writes and takes from them the salon id, members and services that the add methods draw
 * on, so it must come before them. One random generator and one instant serve all of them, so a
 * given size repeats the same sequence of draws while dates follow the current day.
 */
#include "salon_seed.h"

#include "demo_seed.h"

#include "models/appointment_model.h"
#include "models/product_model.h"
#include "models/team_member_model.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/write.h"
#include "platform/sync_wait.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimeZone>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Splits the list into bounded commits: the 200,000 appointment writes of the large salon alone
// take a hundred of them.
constexpr int kWritesPerCommit = 2'000;
const QString kPassword = QStringLiteral("bench-secret");
// The demo salon's documents of these kinds make way for the bench's own.
const QStringList kReplacedKinds{QStringLiteral("appointments/"), QStringLiteral("orders/"),
                                 QStringLiteral("products/"), QStringLiteral("conversations/"),
                                 QStringLiteral("users/")};

// What an appointment copies from a team member, be it one of the demo's or one added by
// addMembers.
struct Member
{
    QString id;
    QString name;
};

// The salon's wall clock on `day` at `minutes` past midnight, written into UTC fields.
Timestamp wallClock(const QDate &day, int minutes)
{
    // `minutes` must stay below 1440, as QTime::addSecs wraps past midnight without moving to the
    // next day. 1110 gives 18:30 on `day`, with no zone shift applied.
    return Timestamp::fromDateTime(QDateTime(day, QTime(0, 0).addSecs(minutes * 60), QTimeZone::utc()));
}

// Client 7 is "client00007". Appointments, summaries, profiles and conversations all build the id
// here, which is what ties them to the same client.
QString clientId(int i)
{
    return QStringLiteral("client%1").arg(i, 5, 10, QLatin1Char('0'));
}

QString clientName(int i)
{
    return QStringLiteral("Cliente %1 Benali").arg(i);
}

// Ten digits, different for each client: number 100 gives 10,003,700 and so "0610003700".
QString clientPhone(int i)
{
    return QStringLiteral("06%1").arg(10'000'000 + i * 37, 8, 10, QLatin1Char('0'));
}

// Meant for one use: construct, call build() once, then discard, since build() moves the list of
// writes out.
class Seeder
{
public:
    Seeder(const SalonSize &size, QString ownerUid, const QString &email)
        : m_size(size), m_ownerUid(std::move(ownerUid)), m_random(quint32(size.appointments)),
          m_now(QDateTime::currentDateTimeUtc())
    {
        // Needs m_ownerUid and m_now, which the initialisers have already set.
        keepDemo(email);
    }

    QList<cloud::Write> build()
    {
        // Members must come before appointments, which pick from the completed team. Appointments,
        // clients and orders share m_random, so reordering them or adding a draw to one changes
        // the values of those that follow.
        addMembers();
        addAppointments();
        addClients();
        addProducts();
        addOrders();
        addConversations();
        return std::move(m_writes);
    }

private:
    // Queues the write in memory; nothing reaches the store until seedSalon commits the list.
    void set(const QString &path, const ValueMap &fields) { m_writes.append(cloud::makeSetWrite(path, fields)); }
    Timestamp ago(qint64 seconds) const { return Timestamp{m_now.toSecsSinceEpoch() - seconds, 0}; }

    // The salon document with its services, and the offers, stock and expenses around it.
    void keepDemo(const QString &email)
    {
        const velora_cloud::DemoSeed demo =
            velora_cloud::buildDemoSeed(m_ownerUid, email, Timestamp::fromDateTime(m_now));
        // Drops the first segment: "salons/abc" leaves "abc", which the paths below put back after
        // "salons/".
        m_salonId = demo.salonPath.section(QLatin1Char('/'), 1);
        const QString summaries = demo.salonPath + QStringLiteral("/clientSummaries/");
        const QString members = demo.salonPath + QStringLiteral("/teamMembers/");
        for (const cloud::Write &write : demo.writes) {
            // Matching by prefix also removes documents nested under a replaced kind, such as an
            // appointment's private contact. Client summaries lie under the salon's own path, so
            // they need a test of their own.
            const bool replaced = std::any_of(kReplacedKinds.begin(), kReplacedKinds.end(),
                                              [&](const QString &kind) { return write.path.startsWith(kind); })
                || write.path.startsWith(summaries);
            // The owner's profile is kept although it falls under "users/", because only client
            // profiles are generated later.
            if (write.path == QStringLiteral("users/") + m_ownerUid || !replaced)
                m_writes.append(write);
            // The demo's team members stay in the store, and are noted here so that appointments
            // can be assigned to them too.
            if (write.path.startsWith(members))
                m_members.append(
                    {write.path.section(QLatin1Char('/'), -1), write.fields.value(QStringLiteral("name")).toString()});
            if (write.path == demo.salonPath) {
                for (const Value &service : write.fields.value(QStringLiteral("services")).toList())
                    m_services.append(service.toMap().value(QStringLiteral("name")).toString());
            }
        }
        // The list must not be empty: the add methods take remainders by its size and draw indexes
        // from it.
        if (m_services.isEmpty())
            m_services.append(QStringLiteral("Brushing"));
    }

    void addMembers()
    {
        // Tops the demo's team up to the requested size: with four members already there and 50
        // wanted, it adds member004 to member049. A demo team that is large enough is left as it
        // is.
        for (int i = int(m_members.size()); i < m_size.members; ++i) {
            TeamMemberModel member;
            member.id = QStringLiteral("member%1").arg(i, 3, 10, QLatin1Char('0'));
            member.salonId = m_salonId;
            member.name = QStringLiteral("Membre %1").arg(i);
            member.createdAt = ago(400 * 86400);
            member.assignedServiceNames = {m_services[i % m_services.size()]};
            set(QStringLiteral("salons/%1/teamMembers/%2").arg(m_salonId, member.id), member.toMap());
            m_members.append({member.id, member.name});
        }
    }

    // Two years ending three months from now, in opening hours: the past ones mostly done.
    void addAppointments()
    {
        // bounded(730) yields 0 to 729, so days run from 639 days ago to 90 days ahead.
        const QDate first = m_now.date().addDays(-639);
        for (int i = 0; i < m_size.appointments; ++i) {
            AppointmentModel a;
            a.id = QStringLiteral("appt%1").arg(i, 6, 10, QLatin1Char('0'));
            a.salonId = m_salonId;
            const QDate day = first.addDays(m_random.bounded(730));
            // Twenty half-hour slots, the first at 9:00 and the last at 18:30.
            a.dateTime = wallClock(day, 9 * 60 + 30 * m_random.bounded(20));
            a.createdAt = Timestamp{a.dateTime.seconds - 7 * 86400, 0};
            const bool past = day < m_now.date();
            // Drawn for coming appointments too, so that each one uses the same number of draws
            // whatever its date. Of the past ones, 16 values in 20 mean completed, about 80%;
            // today's still count as upcoming.
            const int draw = m_random.bounded(20);
            a.status = !past ? QStringLiteral("upcoming")
                             : (draw < 16 ? QStringLiteral("completed") : QStringLiteral("cancelled"));
            a.serviceName = m_services[m_random.bounded(m_services.size())];
            // From 80 to 470 in steps of 10; the duration below goes from 30 to 90 minutes in
            // quarters of an hour.
            a.price = 80 + 10 * m_random.bounded(40);
            a.durationMinutes = 30 + 15 * m_random.bounded(5);
            const Member &member = m_members[m_random.bounded(m_members.size())];
            a.assignedMemberId = member.id;
            a.assignedMemberName = member.name;
            const int client = m_random.bounded(m_size.clients);
            // One client number in ten stands for a walk-in, with the shared id "walk-in" but a
            // name and phone of its own. addClients applies the same rule, and the two must agree.
            a.clientId = client % 10 == 0 ? QStringLiteral("walk-in") : clientId(client);
            a.clientName = clientName(client);
            a.clientPhone = clientPhone(client);
            // Each appointment makes two documents: the public one and, beneath it, the private
            // contact.
            const QString path = QStringLiteral("appointments/") + a.id;
            set(path, a.toPublicMap());
            set(path + QStringLiteral("/private/contact"), a.toPrivateMap());
        }
    }

    // Last visits over two years, so that each period of the clients page holds some.
    void addClients()
    {
        for (int i = 0; i < m_size.clients; ++i) {
            const QString id = clientId(i);
            const bool walkIn = i % 10 == 0;
            // In seconds, but a whole number of days from 0 to 729; the first visit is set 200
            // days earlier.
            const qint64 lastVisit = qint64(m_random.bounded(730)) * 86400;
            ValueMap counts{{m_services[i % m_services.size()], qint64(1 + i % 7)}};
            set(QStringLiteral("salons/%1/clientSummaries/%2").arg(m_salonId, id),
                {{QStringLiteral("type"), walkIn ? QStringLiteral("walk-in") : QStringLiteral("registered")},
                 {QStringLiteral("clientId"), walkIn ? QStringLiteral("walk-in") : id},
                 {QStringLiteral("clientName"), clientName(i)},
                 {QStringLiteral("clientPhone"), clientPhone(i)},
                 {QStringLiteral("firstVisit"), ago(lastVisit + 200 * 86400)},
                 {QStringLiteral("lastVisit"), ago(lastVisit)},
                 {QStringLiteral("visitCount"), qint64(1 + i % 40)},
                 {QStringLiteral("totalSpent"), double((i * 7919) % 20'000) / 2.0},
                 {QStringLiteral("servicesCount"), counts}});
            // A walk-in has a summary but no profile, so 100 clients make 90 "users/" documents.
            if (walkIn)
                continue;
            set(QStringLiteral("users/") + id,
                {{QStringLiteral("email"), id + QStringLiteral("@clients.bench")},
                 {QStringLiteral("fullName"), clientName(i)},
                 {QStringLiteral("phone"), clientPhone(i)},
                 {QStringLiteral("city"), QStringLiteral("Casablanca")},
                 {QStringLiteral("userType"), QStringLiteral("client")},
                 {QStringLiteral("createdAt"), ago(800 * 86400)}});
        }
    }

    void addProducts()
    {
        for (int i = 0; i < m_size.products; ++i) {
            ProductModel product;
            product.id = QStringLiteral("product%1").arg(i, 4, 10, QLatin1Char('0'));
            product.salonId = m_salonId;
            product.name = QStringLiteral("Produit %1").arg(i);
            product.description = QStringLiteral("Soin nourrissant, flacon de 250 ml");
            // Prices repeat every 30 products, from 40 to 185. addOrders computes an item's price
            // with the same formula, so a change here must be made there too.
            product.price = 40 + 5 * (i % 30);
            product.category = i % 2 ? QStringLiteral("Soins") : QStringLiteral("Cheveux");
            // One product in nine is left with 2 in stock, the others with 20 to 69.
            product.stock = i % 9 == 0 ? 2 : 20 + i % 50;
            // Products are an hour apart, number 0 being the newest.
            product.createdAt = ago(qint64(i) * 3600);
            set(QStringLiteral("products/") + product.id, product.toMap());
        }
    }

    // A year of orders: the default cut-off of two weeks shows a twenty-sixth of them.
    void addOrders()
    {
        const QStringList statuses{QStringLiteral("delivered"), QStringLiteral("confirmed"), QStringLiteral("pending"),
                                   QStringLiteral("cancelled")};
        for (int i = 0; i < m_size.orders; ++i) {
            // The range stays at 1 or more even for a size without products.
            const int product = m_random.bounded(qMax(1, m_size.products));
            const double price = 40 + 5 * (product % 30);
            const qint64 quantity = 1 + m_random.bounded(3);
            // Half of the orders, on average, are delivered and carry a fee of 30 in their total:
            // two of product 31, at 45 each, come to 120.
            const bool delivery = m_random.bounded(2) == 0;
            set(QStringLiteral("orders/order%1").arg(i, 5, 10, QLatin1Char('0')),
                {{QStringLiteral("salonId"), m_salonId},
                 {QStringLiteral("clientName"), clientName(i % m_size.clients)},
                 {QStringLiteral("clientPhone"), clientPhone(i % m_size.clients)},
                 {QStringLiteral("clientAddress"), QStringLiteral("12 rue des Oliviers, Casablanca")},
                 {QStringLiteral("items"),
                  ValueList{ValueMap{{QStringLiteral("productId"), QStringLiteral("product%1").arg(product)},
                                     {QStringLiteral("name"), QStringLiteral("Produit %1").arg(product)},
                                     {QStringLiteral("price"), price},
                                     {QStringLiteral("quantity"), quantity}}}},
                 {QStringLiteral("totalPrice"), price * double(quantity) + (delivery ? 30 : 0)},
                 {QStringLiteral("deliveryFee"), delivery ? 30.0 : 0.0},
                 {QStringLiteral("deliveryMethod"), delivery ? QStringLiteral("delivery") : QStringLiteral("pickup")},
                 {QStringLiteral("paymentMethod"), QStringLiteral("cash")},
                 {QStringLiteral("status"), statuses[m_random.bounded(statuses.size())]},
                 {QStringLiteral("createdAt"), ago(qint64(m_random.bounded(365 * 86400)))}});
        }
    }

    // The first conversation is the most recent one and holds the long chat.
    void addConversations()
    {
        for (int i = 0; i < m_size.conversations; ++i) {
            // Needs at least one client. The document's id comes from the client and the salon, so
            // a size with more conversations than clients would write the same paths again; both
            // bench sizes have half as many.
            const int client = i % m_size.clients;
            const QString conversation = clientId(client) + QLatin1Char('_') + m_salonId;
            set(QStringLiteral("conversations/") + conversation,
                {{QStringLiteral("ownerId"), m_salonId},
                 {QStringLiteral("participants"), ValueList{clientId(client), m_ownerUid}},
                 {QStringLiteral("clientName"), clientName(client)},
                 {QStringLiteral("lastMessage"), QStringLiteral("Merci, à samedi !")},
                 {QStringLiteral("lastMessageAt"), ago(qint64(i) * 1800)},
                 {QStringLiteral("unreadByOwner"), qint64(i % 4 == 0 ? 1 + i % 3 : 0)},
                 {QStringLiteral("unreadByClient"), qint64(0)}});
            // Conversations are half an hour apart and number 0 dates from now. openChat in
            // page_steps.cpp clicks the first row and waits for 50 messages, so the long chat has
            // to be in this one.
            if (i == 0)
                addChat(conversation, clientId(client));
        }
    }

    // Mostly short texts, some long enough to wrap, a few automatic replies and requests.
    void addChat(const QString &conversation, const QString &client)
    {
        // Messages are ten minutes apart, oldest first: of 500, the first was sent 300,060 s ago
        // and the last 660 s ago. The padded ids, m0000 onwards, sort in the same order.
        for (int i = 0; i < m_size.chatMessages; ++i) {
            const bool fromClient = i % 3 != 0;
            ValueMap message{
                {QStringLiteral("senderId"), fromClient ? client : m_ownerUid},
                {QStringLiteral("text"),
                 i % 5 == 0 ? QStringLiteral("Bonjour, auriez-vous une place samedi après-midi pour une coupe et un "
                                             "brushing ? Je peux venir à partir de 14 h. Merci beaucoup (%1)")
                                  .arg(i)
                            : QStringLiteral("Message %1").arg(i)},
                {QStringLiteral("sentAt"), ago(qint64(m_size.chatMessages - i) * 600 + 60)},
                {QStringLiteral("type"), QStringLiteral("text")}};
            // Ten messages out of 500 (7, 57 and so on to 457) take the bot as sender in place of
            // the one chosen above.
            if (i % 50 == 7)
                message.insert(QStringLiteral("senderId"), QStringLiteral("bot_assistant"));
            // Five out of 500, none of them a bot message. The sender is set again because the
            // rule above may have picked the owner, as it does for message 111.
            if (i % 100 == 11) {
                message.insert(QStringLiteral("senderId"), client);
                message.insert(QStringLiteral("type"), QStringLiteral("custom_request"));
            }
            set(QStringLiteral("conversations/%1/messages/m%2").arg(conversation).arg(i, 4, 10, QLatin1Char('0')),
                message);
        }
    }

    const SalonSize m_size;
    const QString m_ownerUid;
    // Declared after m_size, as members are initialised in this order and the constructor seeds it
    // from the appointment count.
    QRandomGenerator m_random;
    // Read once, so all ages are measured from the same instant however long the building takes.
    const QDateTime m_now;
    QString m_salonId;
    QList<Member> m_members;
    // Holds at least one name once keepDemo has run.
    QStringList m_services;
    QList<cloud::Write> m_writes;
};

} // namespace

SeededSalon seedSalon(const QString &file, const SalonSize &size)
{
    SeededSalon seeded;
    seeded.email = QStringLiteral("owner-%1@bench.velora").arg(QString::fromLatin1(size.label));
    seeded.password = kPassword;
    QElapsedTimer timer;
    // Started before the file is opened, so the reported seconds include creating the account and
    // building the list as well as the commits.
    timer.start();
    auto database = embedded::SqliteDatabase::open(file);
    auto backend = embedded::EmbeddedBackend::create(database);
    const QString uid = embedded::AuthAccounts(database).createAccount(seeded.email, seeded.password);
    const QList<cloud::Write> writes = Seeder(size, uid, seeded.email).build();
    // Each batch is waited for before the next one starts. mid() stops at the end of the list, so
    // 4,500 writes go as 2,000, 2,000 and 500.
    for (qsizetype start = 0; start < writes.size(); start += kWritesPerCommit)
        syncWait(backend->commit(writes.mid(start, kWritesPerCommit)));
    // Counts the queued writes, the demo's kept ones included, but not the account created above.
    seeded.documents = writes.size();
    seeded.seconds = timer.nsecsElapsed() / 1e9;
    return seeded;
}
