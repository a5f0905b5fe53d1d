/*
 * Fills one existing salon with very long texts, large amounts and many entries, so that pages
 * showing it are pushed to their limits. The salon document is read first, because its services
 * and packs are extended, not replaced. Everything else goes into one batch that is committed at
 * the end, and the function returns only after waiting for that commit. Fixed ids tie the
 * documents together: the client, the team members and the conversation are named the same
 * wherever they are referred to.
 */
#include "layout/long_salon_data.h"

#include "platform/cloud/database.h"
#include "support/await_task.h"

#include <QDateTime>
#include <QTimeZone>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

constexpr int kNameLength = 60;
// Twelve digits, beyond the range of a 32-bit integer but still held exactly by a double.
constexpr double kTotal = 123456789012.0;

// The start has 58 characters, so longText() adds the filler and cuts it after two letters: the
// name ends in "argan Ma".
const QString kService =
    longText(QStringLiteral("Soin capillaire réparateur à la kératine et huile d'argan "), kNameLength);
const QString kProduct =
    longText(QStringLiteral("Coffret découverte huile d'argan bio et savon noir beldi "), kNameLength);
// The layout test finds the long conversation by the first two words of this name, so they must
// change together.
const QString kClient =
    longText(QStringLiteral("Fatima-Zahra Benkirane El Idrissi Alaoui Mernissi Tazi "), kNameLength);

ValueList texts(const QStringList &list)
{
    ValueList values;
    for (const QString &text : list)
        values.append(text);
    return values;
}

QString memberName(int index)
{
    // The number is padded to two digits and stands near the start, so the names stay distinct
    // after cutting and sort in number order: 1 gives "Membre 01".
    return longText(QStringLiteral("Membre %1 Khadija Ouazzani Chahdi Benslimane ").arg(index, 2, 10, QLatin1Char('0')),
                    kNameLength);
}

// Takes the date from the local clock but places the hour in UTC, so 10 gives 10:00 UTC whatever
// the machine's time zone. The hour must lie between 0 and 23 to form a valid time.
Timestamp todayAt(int hour)
{
    // The salon's wall clock in UTC fields.
    const QDate today = QDate::currentDate();
    return Timestamp::fromDateTime(QDateTime(today, QTime(hour, 0), QTimeZone::utc()));
}

// Twenty steps with three choices make 60 choices. Their ids carry both numbers, from "c0_0" to
// "c19_2", so none repeats across steps. Step ids count from 0 while the labels shown count from
// 1.
ValueList optionSteps()
{
    ValueList steps;
    for (int i = 0; i < 20; ++i) {
        ValueList choices;
        for (int c = 0; c < 3; ++c)
            choices.append(ValueMap{{QStringLiteral("id"), QStringLiteral("c%1_%2").arg(i).arg(c)},
                                    {QStringLiteral("label"), longText(QStringLiteral("Choix %1 ").arg(c), 40)},
                                    {QStringLiteral("priceModifier"), 50},
                                    {QStringLiteral("durationModifier"), 15}});
        steps.append(ValueMap{{QStringLiteral("id"), QStringLiteral("step%1").arg(i)},
                              {QStringLiteral("label"), longText(QStringLiteral("Étape %1 ").arg(i + 1), 50)},
                              {QStringLiteral("choices"), choices}});
    }
    return steps;
}

} // namespace

// Returns exactly the asked number of characters with no space at either end, provided the length
// is not negative. A start that is already too long is simply cut.
QString longText(const QString &start, int length)
{
    QString text = start;
    while (text.size() < length)
        text += QStringLiteral("Marrakech Tensift ");
    // The cut can fall just after a space, and trimming then leaves the text short, so it is
    // filled up with "x". "Je voudrais " has 12 characters and sixteen fillers of 18 bring it to
    // 300; the last one is a space, so the result ends in "Tensiftx".
    return text.left(length).trimmed().leftJustified(length, QLatin1Char('x'));
}

// Meant to be called once for a salon: the other documents have fixed ids, but the service and the
// pack are appended, so another call adds a second copy of both.
void addLongSalonData(const QString &salonId, const QString &ownerUid)
{
    cloud::Database database = cloud::Database::instance();
    const QString salonPath = QStringLiteral("salons/") + salonId;
    // The update below writes the complete lists, so the current ones must be fetched and extended
    // or the salon's own services and packs would be lost.
    const cloud::DocumentSnapshot salon = test::await(database.doc(salonPath).get());
    ValueList services = salon.get(QStringLiteral("services")).toList();
    // Taken before the long service is appended. The pack and the members then refer to one
    // service that was there before and to the long one.
    const QString firstService = services.value(0).toMap().value(QStringLiteral("name")).toString();
    QStringList members;
    // Names run from 1 to 26 while document ids run from 0, so "long0" is "Membre 01".
    for (int i = 0; i < 26; ++i)
        members.append(memberName(i + 1));
    // Uses the first three member names, spelled exactly as in their own documents because both
    // come from the same list.
    services.append(ValueMap{{QStringLiteral("name"), kService},
                             {QStringLiteral("category"), QStringLiteral("Coiffure")},
                             {QStringLiteral("price"), kTotal},
                             {QStringLiteral("duration"), 90},
                             {QStringLiteral("description"), longText(QStringLiteral("Un soin "), 300)},
                             {QStringLiteral("assignedMembers"), texts(members.mid(0, 3))},
                             {QStringLiteral("isComplex"), true},
                             {QStringLiteral("options"), optionSteps()}});
    ValueList packs = salon.get(QStringLiteral("servicePacks")).toList();
    // The original price is 1000 higher, so the pack has a reduction to show even at this size.
    packs.append(ValueMap{{QStringLiteral("name"), longText(QStringLiteral("Pack mariée prestige "), kNameLength)},
                          {QStringLiteral("services"), texts({kService, firstService})},
                          {QStringLiteral("price"), kTotal},
                          {QStringLiteral("originalPrice"), kTotal + 1000}});
    // Collects the writes; they are sent together by the commit at the end.
    cloud::WriteBatch batch = database.batch();
    batch.update(database.doc(salonPath),
                 {{QStringLiteral("services"), services},
                  {QStringLiteral("servicePacks"), packs},
                  {QStringLiteral("address"), longText(QStringLiteral("Résidence "), 300)}});
    // The first member gets the role "gerant" and the other 25 get "member", so both roles appear
    // in the team.
    for (int i = 0; i < members.size(); ++i) {
        batch.set(database.doc(QStringLiteral("%1/teamMembers/long%2").arg(salonPath).arg(i)),
                  {{QStringLiteral("salonId"), salonId},
                   {QStringLiteral("name"), members.at(i)},
                   {QStringLiteral("role"), i == 0 ? QStringLiteral("gerant") : QStringLiteral("member")},
                   {QStringLiteral("pinHash"), QString()},
                   {QStringLiteral("isActive"), true},
                   {QStringLiteral("createdAt"), Timestamp::now()},
                   {QStringLiteral("assignedServiceNames"), texts({kService, firstService})}});
    }
    // The service count is keyed by the full service name, so it has to be the same string as in
    // the salon's service list.
    batch.set(database.doc(salonPath + QStringLiteral("/clientSummaries/longclient")),
              {{QStringLiteral("type"), QStringLiteral("registered")},
               {QStringLiteral("clientName"), kClient},
               {QStringLiteral("clientPhone"), QStringLiteral("+212600000001")},
               {QStringLiteral("firstVisit"), todayAt(9)},
               {QStringLiteral("lastVisit"), todayAt(9)},
               {QStringLiteral("visitCount"), 999999},
               {QStringLiteral("totalSpent"), kTotal},
               {QStringLiteral("servicesCount"), ValueMap{{kService, 12}}},
               {QStringLiteral("clientId"), QStringLiteral("longclient")}});
    // Belongs to the salon through its salonId field, not through its path, as do the order and
    // the appointment further down.
    batch.set(database.doc(QStringLiteral("products/longproduct")),
              {{QStringLiteral("salonId"), salonId},
               {QStringLiteral("name"), kProduct},
               {QStringLiteral("description"), longText(QStringLiteral("Coffret "), 300)},
               {QStringLiteral("price"), kTotal},
               {QStringLiteral("images"), ValueList()},
               {QStringLiteral("category"), QStringLiteral("Visage")},
               {QStringLiteral("stock"), 999999},
               {QStringLiteral("lowStockThreshold"), 5},
               {QStringLiteral("deliveryType"), QStringLiteral("national")},
               {QStringLiteral("deliveryCities"), ValueList()},
               {QStringLiteral("deliveryFee"), 30},
               {QStringLiteral("deliveryDays"), 3},
               {QStringLiteral("isActive"), true},
               {QStringLiteral("createdAt"), Timestamp::now()}});
    ValueList items;
    // The item number goes in front and the text is cut to 60 again, so the product name loses its
    // last two characters but the eight items stay distinguishable. The order's total is set
    // directly and is not the sum of these items.
    for (int i = 0; i < 8; ++i)
        items.append(
            ValueMap{{QStringLiteral("productId"), QStringLiteral("longproduct%1").arg(i)},
                     {QStringLiteral("name"), longText(QStringLiteral("%1 ").arg(i + 1) + kProduct, kNameLength)},
                     {QStringLiteral("price"), kTotal / 1000},
                     {QStringLiteral("quantity"), 99}});
    batch.set(database.doc(QStringLiteral("orders/longorder")),
              {{QStringLiteral("clientName"), kClient},
               {QStringLiteral("clientPhone"), QStringLiteral("+212600000001")},
               {QStringLiteral("clientAddress"), longText(QStringLiteral("Appartement 12, "), 300)},
               {QStringLiteral("items"), items},
               {QStringLiteral("totalPrice"), kTotal},
               {QStringLiteral("deliveryFee"), 30},
               {QStringLiteral("deliveryMethod"), QStringLiteral("delivery")},
               {QStringLiteral("paymentMethod"), QStringLiteral("cod")},
               {QStringLiteral("status"), QStringLiteral("delivered")},
               {QStringLiteral("createdAt"), Timestamp::now()},
               {QStringLiteral("salonId"), salonId},
               {QStringLiteral("clientId"), QStringLiteral("longclient")}});
    // The 177 letters bring the link to 200 characters without a single space, so a line of text
    // has no ordinary place to wrap inside it.
    const QString link = QStringLiteral("https://velora.example/") + QString(177, QLatin1Char('a'));
    // The space after the link separates it from the filler words, which bring the message to 2000
    // characters.
    const QString message = longText(QStringLiteral("Bonjour, voici le lien ") + link + QLatin1Char(' '), 2000);
    // The id joins the client id and the salon id, and both messages are stored beneath this path.
    const QString conversation = QStringLiteral("conversations/longclient_") + salonId;
    // Repeats the full text of the first message as the last one, so the conversation list also
    // has to cope with 2000 characters.
    batch.set(database.doc(conversation),
              {{QStringLiteral("clientName"), kClient},
               {QStringLiteral("lastMessage"), message},
               {QStringLiteral("lastMessageAt"), Timestamp::now()},
               {QStringLiteral("unreadByOwner"), 1},
               {QStringLiteral("clientId"), QStringLiteral("longclient")},
               {QStringLiteral("salonId"), salonId},
               {QStringLiteral("ownerId"), salonId},
               {QStringLiteral("unreadByClient"), 0},
               {QStringLiteral("createdAt"), Timestamp::now()},
               {QStringLiteral("participants"), texts({QStringLiteral("longclient"), ownerUid})}});
    batch.set(database.doc(conversation + QStringLiteral("/messages/m1")),
              {{QStringLiteral("senderId"), QStringLiteral("longclient")},
               {QStringLiteral("text"), message},
               {QStringLiteral("sentAt"), Timestamp::now()},
               {QStringLiteral("type"), QStringLiteral("text")}});
    // The only request in this conversation, and still pending. The layout test needs such a
    // message to reach the approval form.
    batch.set(database.doc(conversation + QStringLiteral("/messages/m2")),
              {{QStringLiteral("senderId"), QStringLiteral("longclient")},
               {QStringLiteral("text"), longText(QStringLiteral("Je voudrais "), 300)},
               {QStringLiteral("sentAt"), Timestamp::now()},
               {QStringLiteral("type"), QStringLiteral("custom_request")},
               {QStringLiteral("customRequestStatus"), QStringLiteral("pending")},
               {QStringLiteral("clientPhone"), QStringLiteral("+212600000001")}});
    // Runs from 10:00 to 11:30 today. The member's id and name are stored side by side and must
    // point to the same person: "long0" is the first name in the list.
    batch.set(database.doc(QStringLiteral("appointments/longappointment")),
              {{QStringLiteral("clientId"), QStringLiteral("longclient")},
               {QStringLiteral("salonId"), salonId},
               {QStringLiteral("serviceName"), kService},
               {QStringLiteral("price"), kTotal},
               {QStringLiteral("dateTime"), todayAt(10)},
               {QStringLiteral("status"), QStringLiteral("upcoming")},
               {QStringLiteral("createdAt"), Timestamp::now()},
               {QStringLiteral("durationMinutes"), 90},
               {QStringLiteral("assignedMemberId"), QStringLiteral("long0")},
               {QStringLiteral("assignedMemberName"), members.first()}});
    // The client's name and phone number are kept in a document below the appointment, not in the
    // appointment itself, so both have to be written for the entry to be complete.
    batch.set(
        database.doc(QStringLiteral("appointments/longappointment/private/contact")),
        {{QStringLiteral("clientName"), kClient}, {QStringLiteral("clientPhone"), QStringLiteral("+212600000001")}});
    // Until this point nothing has been sent. Waiting here lets the caller count on the commit
    // having finished.
    test::await(batch.commit());
}
