/*
 * Builds the documents of a demonstration salon: the salon, its owner's profile, team, clients, a
 * month of appointments and a summary per client, joined by conversations, shop and finances.
 * DemoBuilder fixes the moment, the zone and the salon's id, then runs its steps in an order that
 * matters: people and services, the salon with its closed dates, then bookings, whose completed
 * visits feed the summaries. The writes pile up in one shared DemoContext and are returned with
 * the salon's path; storing them is left to the caller. Appointment times are wall-clock times
 * written as UTC, while daysAgo gives real instants.
 */
#include "demo_seed.h"

#include "demo_context.h"
#include "demo_conversations.h"
#include "demo_finances.h"
#include "demo_shop.h"
#include "salon_settings.h"

#include <platform/cloud/path.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>

namespace velora_cloud {

namespace {

using namespace demo;

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

const QString kSalonTimeZone = QStringLiteral("Africa/Casablanca");
// Monday first, the order of the day index in addSalon; the names become the keys of workingHours.
const QStringList kDayNames = {QStringLiteral("lundi"),   QStringLiteral("mardi"),    QStringLiteral("mercredi"),
                               QStringLiteral("jeudi"),   QStringLiteral("vendredi"), QStringLiteral("samedi"),
                               QStringLiteral("dimanche")};

// The salon's wall-clock time on date, written into a UTC timestamp with the same fields.
Timestamp wallClock(const QDate &date, int hour, int minute)
{
    // 15:30 in the salon is stored as 15:30 UTC whatever the zone's offset. Compare such a value
    // with m_wallNow, which is built the same way, to tell past from future.
    return Timestamp::fromDateTime(QDateTime(date, QTime(hour, minute), QTimeZone::utc()));
}

Timestamp minusHours(const Timestamp &t, qint64 hours)
{
    return Timestamp{t.seconds - hours * 3600, t.nanos};
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Account identifiers of the client application are 28 characters long.
QString accountId()
{
    // Two ids are joined and cut, which needs at least 14 characters in each.
    return (cloud::generateDocumentId() + cloud::generateDocumentId()).left(28);
}

// An answer to a service's option step. price and minutes are added to the service's own: Longs
// turns a colouring of 350 MAD and 120 minutes into one of 450 MAD and 150 minutes.
struct Choice
{
    QString label;
    qint64 price;
    qint64 minutes;
};

// A service before it becomes a map in the salon document. members is left empty in the table and
// filled from the team's lists; paymentValue is a percentage and is read only when paymentMode is
// percentage.
struct Service
{
    QString name;
    QString category;
    double price;
    qint64 duration;
    QStringList members; // names
    QString optionLabel; // empty: no option step
    QList<Choice> choices;
    QString paymentMode = QStringLiteral("none");
    qint64 paymentValue = 0;
};

// A team member. services holds service names and is the source from which Service::members is
// derived; daysOff holds yyyy-MM-dd texts, as dateText writes them.
struct Member
{
    QString id;
    QString name;
    QString role;
    QString phone;
    QStringList services;
    QStringList daysOff;
};

// A completed appointment, kept until addClientSummaries adds it up. at is a wall-clock time.
struct Visit
{
    QString service;
    double price;
    Timestamp at;
};

// Gathers the demo in memory. Each step reads what earlier ones left in the members and appends
// its documents to m_ctx.writes.
class DemoBuilder
{
public:
    // Takes today and the wall-clock time from the single now passed in, so a run that crosses
    // midnight still works with one day.
    DemoBuilder(const QString &ownerUid, const QString &ownerEmail, const Timestamp &now) : m_random(20261215u)
    {
        m_ctx.ownerUid = ownerUid;
        m_ctx.ownerEmail = ownerEmail;
        m_ctx.now = now;
        m_ctx.zone = QTimeZone(kSalonTimeZone.toUtf8());
        // A system without time zone data may not know the name; UTC then keeps the dates valid.
        if (!m_ctx.zone.isValid())
            m_ctx.zone = QTimeZone::utc();
        const QDateTime local = now.toDateTime().toTimeZone(m_ctx.zone);
        m_ctx.today = local.date();
        m_ctx.salonId = cloud::generateDocumentId();
        m_ctx.salonName = QStringLiteral("Salon Yasmine Beauté");
        // Now in the same form as appointment times, cut to the minute. Comparing bookings with
        // the real now would shift the border between past and future by the zone's offset.
        m_wallNow = wallClock(m_ctx.today, local.time().hour(), local.time().minute());
        m_idBase = now.toMillis();
    }

    // makePeople must run first, since the salon's entries, the conversations and the bookings
    // look up its members, services and clients. addSalon fills the closed dates that isOpen reads
    // during addAppointments, which in turn collects the visits for addClientSummaries. Call build
    // once per builder: a second run would append to the writes, closed dates and visits of the
    // first.
    DemoSeed build()
    {
        makePeople();
        addSalon();
        addTeam();
        addClients();
        addAppointments();
        addClientSummaries();
        seedDemoConversations(m_ctx);
        seedDemoShop(m_ctx);
        seedDemoOffers(m_ctx);
        seedDemoStock(m_ctx);
        seedDemoCharges(m_ctx);
        seedDemoChargeHistory(m_ctx);
        return {m_ctx.salonPath(), m_ctx.writes};
    }

private:
    void set(const QString &path, const ValueMap &fields) { m_ctx.set(path, fields); }
    QString salonPath() const { return m_ctx.salonPath(); }
    Timestamp daysAgo(qint64 days, int hour = 10) const { return m_ctx.daysAgo(days, hour); }
    // Gives numbers unique within a builder: the counter is raised before it is added, so the
    // first is the start time plus 1.
    qint64 nextMillis() { return m_idBase + ++m_idCounter; }

    // Fills the team, services, clients and walk-ins. Names act as keys between the tables, so a
    // service name in a member's list must match the one in m_services letter for letter.
    void makePeople()
    {
        m_members = {
            {cloud::generateDocumentId(),
             QStringLiteral("Nadia El Amrani"),
             QStringLiteral("gerant"),
             QStringLiteral("+212661234501"),
             {QStringLiteral("Coupe & brushing"), QStringLiteral("Brushing"), QStringLiteral("Coloration complète"),
              QStringLiteral("Maquillage de soirée")},
             {}},
            {cloud::generateDocumentId(),
             QStringLiteral("Imane Tazi"),
             QStringLiteral("member"),
             QStringLiteral("+212662345602"),
             {QStringLiteral("Manucure semi-permanent"), QStringLiteral("Épilation sourcils"),
              QStringLiteral("Maquillage de soirée")},
             {}},
            {cloud::generateDocumentId(),
             QStringLiteral("Khadija Alaoui"),
             QStringLiteral("member"),
             QStringLiteral("+212663456703"),
             {QStringLiteral("Soin visage hydratant"), QStringLiteral("Hammam & gommage"),
              QStringLiteral("Massage relaxant")},
             {}},
            {cloud::generateDocumentId(),
             QStringLiteral("Sara Benjelloun"),
             QStringLiteral("member"),
             QString(),
             {QStringLiteral("Coupe & brushing"), QStringLiteral("Brushing"), QStringLiteral("Coloration complète"),
              QStringLiteral("Lissage au tanin")},
             {dateText(m_ctx.today.addDays(3))}},
        };
        // Turns the team's lists round: Brushing stands in the lists of Nadia and Sara, so it
        // yields their two names, in team order.
        auto membersOf = [this](const QString &service) {
            QStringList names;
            for (const Member &m : std::as_const(m_members)) {
                if (m.services.contains(service))
                    names.append(m.name);
            }
            return names;
        };
        // The braces after the duration are members, option label and choices. Choices run from
        // shortest to longest, and addAppointments relies on that when it takes the last one as
        // the longest.
        m_services = {
            {QStringLiteral("Coupe & brushing"), QStringLiteral("Coiffure"), 150, 60, {}, {}, {}},
            {QStringLiteral("Brushing"), QStringLiteral("Coiffure"), 80, 45, {}, {}, {}},
            {QStringLiteral("Coloration complète"),
             QStringLiteral("Coloration"),
             350,
             120,
             {},
             QStringLiteral("Longueur des cheveux"),
             {{QStringLiteral("Courts"), 0, 0},
              {QStringLiteral("Mi-longs"), 50, 15},
              {QStringLiteral("Longs"), 100, 30}},
             QStringLiteral("percentage"),
             30},
            {QStringLiteral("Lissage au tanin"),
             QStringLiteral("Soin capillaire"),
             600,
             150,
             {},
             {},
             {},
             QStringLiteral("percentage"),
             20},
            {QStringLiteral("Manucure semi-permanent"),
             QStringLiteral("Ongles"),
             120,
             60,
             {},
             QStringLiteral("Finition"),
             {{QStringLiteral("Couleur unie"), 0, 0},
              {QStringLiteral("French"), 30, 15},
              {QStringLiteral("Nail art"), 60, 30}}},
            {QStringLiteral("Épilation sourcils"), QStringLiteral("Épilation"), 40, 15, {}, {}, {}},
            {QStringLiteral("Soin visage hydratant"),
             QStringLiteral("Visage"),
             250,
             60,
             {},
             {},
             {},
             QStringLiteral("full"),
             0},
            {QStringLiteral("Hammam & gommage"), QStringLiteral("Massage"), 200, 60, {}, {}, {}},
            {QStringLiteral("Massage relaxant"), QStringLiteral("Massage"), 300, 60, {}, {}, {}},
            {QStringLiteral("Maquillage de soirée"), QStringLiteral("Maquillage"), 300, 60, {}, {}, {}},
        };
        for (Service &s : m_services)
            s.members = membersOf(s.name);

        // The order counts: the conversations address these clients by index, and index 2 gets the
        // reserved service.
        m_ctx.clients = {
            {accountId(), QStringLiteral("Meryem Chraibi"), QStringLiteral("+212670112233"),
             QStringLiteral("meryem.chraibi@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Houda Berrada"), QStringLiteral("+212671223344"),
             QStringLiteral("houda.berrada@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Fatima Zahra Idrissi"), QStringLiteral("+212672334455"),
             QStringLiteral("fz.idrissi@example.ma"), QStringLiteral("Mohammédia")},
            {accountId(), QStringLiteral("Salma Fassi"), QStringLiteral("+212673445566"),
             QStringLiteral("salma.fassi@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Leila Benkirane"), QStringLiteral("+212674556677"),
             QStringLiteral("leila.benkirane@example.ma"), QStringLiteral("Rabat")},
            {accountId(), QStringLiteral("Asmae Lahlou"), QStringLiteral("+212675667788"),
             QStringLiteral("asmae.lahlou@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Zineb Cherkaoui"), QStringLiteral("+212676778899"),
             QStringLiteral("zineb.cherkaoui@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Ghita Sefrioui"), QStringLiteral("+212677889900"),
             QStringLiteral("ghita.sefrioui@example.ma"), QStringLiteral("Bouskoura")},
        };
        // Two have a phone and share the id walk-in. The third has neither id nor phone, so
        // addAppointment books visits for it but collects nothing for a summary.
        m_walkIns = {
            {QStringLiteral("walk-in"), QStringLiteral("Aïcha Moutawakil"), QStringLiteral("+212661998877"), {}, {}},
            {QStringLiteral("walk-in"), QStringLiteral("Rachida Naciri"), QStringLiteral("+212662887766"), {}, {}},
            {QString(), QStringLiteral("Khaoula"), QString(), {}, {}},
        };
    }

    // Builds the map the salon document stores for a service. Not const, because option ids use up
    // numbers from nextMillis.
    ValueMap serviceEntry(const Service &s)
    {
        ValueMap entry{
            {QStringLiteral("name"), s.name},
            {QStringLiteral("price"), s.price},
            {QStringLiteral("duration"), s.duration},
            {QStringLiteral("category"), s.category},
            {QStringLiteral("description"), QString()},
            {QStringLiteral("assignedMembers"), strings(s.members)},
            {QStringLiteral("paymentMode"), s.paymentMode},
        };
        // The share is written only where it has a meaning; for none and full the field is absent.
        if (s.paymentMode == QLatin1String("percentage"))
            entry.insert(QStringLiteral("paymentValue"), s.paymentValue);
        if (!s.choices.isEmpty()) {
            // Choices take their numbers before the step does: the first service with three
            // choices gets 1 to 3 above the base, and its step 4.
            ValueList choices;
            for (const Choice &c : s.choices) {
                choices.append(ValueMap{{QStringLiteral("id"), QStringLiteral("c%1").arg(nextMillis())},
                                        {QStringLiteral("label"), c.label},
                                        {QStringLiteral("priceModifier"), c.price},
                                        {QStringLiteral("durationModifier"), c.minutes}});
            }
            entry.insert(QStringLiteral("isComplex"), true);
            entry.insert(QStringLiteral("options"),
                         ValueList{ValueMap{{QStringLiteral("id"), QStringLiteral("step%1").arg(nextMillis())},
                                            {QStringLiteral("label"), s.optionLabel},
                                            {QStringLiteral("choices"), choices}}});
        }
        // The same people as in assignedMembers, but by id; both lists follow the order of
        // m_members.
        QStringList priority;
        for (const Member &m : std::as_const(m_members)) {
            if (s.members.contains(m.name))
                priority.append(m.id);
        }
        entry.insert(QStringLiteral("memberPriority"), strings(priority));
        return entry;
    }

    // originalPrice adds up base prices without options: Pack Mariée gives 150 + 300 + 120 = 570
    // against a price of 490. A name missing from m_services would add nothing.
    ValueMap pack(const QString &name, const QString &description, const QStringList &services, double price)
    {
        double original = 0;
        for (const Service &s : std::as_const(m_services)) {
            if (services.contains(s.name))
                original += s.price;
        }
        return {{QStringLiteral("name"), name},
                {QStringLiteral("description"), description},
                {QStringLiteral("services"), strings(services)},
                {QStringLiteral("price"), price},
                {QStringLiteral("originalPrice"), original}};
    }

    // Must agree with the hours in addSalon, where Sunday is closed, and needs m_closedDates to be
    // filled before.
    bool isOpen(const QDate &date) const
    {
        return date.dayOfWeek() != Qt::Sunday && !m_closedDates.contains(dateText(date));
    }

    void addSalon()
    {
        ValueMap hours;
        // Day 0 is Monday, so 5 is Saturday with its earlier closing and 6 the closed Sunday,
        // which still carries opening times. addAppointments repeats the 18:00 and 20:00 limits as
        // minutes; change both together.
        for (int day = 0; day < 7; ++day) {
            const bool open = day != 6;
            hours.insert(
                kDayNames[day],
                ValueMap{{QStringLiteral("isOpen"), open},
                         {QStringLiteral("open"), QStringLiteral("09:30")},
                         {QStringLiteral("close"), day == 5 ? QStringLiteral("18:00") : QStringLiteral("20:00")}});
        }
        // Two holidays the salon closes on, far enough from today to leave the month of bookings whole.
        for (const QDate &holiday : {QDate(m_ctx.today.year() + 1, 1, 11), QDate(m_ctx.today.year() + 1, 5, 1)}) {
            // On 21 December, 11 January is 21 days off and is kept; a day later it is 20 and is
            // left out. As bookings reach 15 days ahead, a closure never cuts into them.
            if (m_ctx.today.daysTo(holiday) > 20)
                m_closedDates.append(dateText(holiday));
        }
        ValueList services;
        QStringList categories;
        // Categories keep the order of first appearance; Coiffure belongs to two services but is
        // listed once.
        for (const Service &s : std::as_const(m_services)) {
            services.append(serviceEntry(s));
            if (!categories.contains(s.category))
                categories.append(s.category);
        }
        // Added to the document alone, not to m_services, so the random bookings never draw a
        // service reserved to one client.
        const ValueMap clientOnly = demoClientOnlyService(m_ctx);
        services.append(clientOnly);
        categories.append(clientOnly.value(QStringLiteral("category")).toString());
        const ValueList packs{
            pack(QStringLiteral("Pack Mariée"), QStringLiteral("Coiffure, maquillage et manucure pour le grand jour."),
                 {QStringLiteral("Coupe & brushing"), QStringLiteral("Maquillage de soirée"),
                  QStringLiteral("Manucure semi-permanent")},
                 490.0),
            pack(QStringLiteral("Pack Détente"), QStringLiteral("Hammam traditionnel suivi d'un massage relaxant."),
                 {QStringLiteral("Hammam & gommage"), QStringLiteral("Massage relaxant")}, 420.0),
        };
        // Settings not named here keep the defaults of SalonSettings.
        const SalonSettings settings{.pointsExpirationDays = 90,
                                     .aiPromosEnabled = true,
                                     .googleReviewRewardEnabled = true,
                                     .googleMapsUrl = QStringLiteral("https://g.page/r/salon-yasmine-beaute/review")};
        set(salonPath(),
            joinedFields({
                ValueMap{
                    {QStringLiteral("ownerId"), m_ctx.ownerUid},
                    {QStringLiteral("name"), m_ctx.salonName},
                    {QStringLiteral("address"), QStringLiteral("27 boulevard d'Anfa")},
                    {QStringLiteral("city"), QStringLiteral("Casablanca")},
                    {QStringLiteral("description"),
                     QStringLiteral("Coiffure, soins et beauté au cœur de Casablanca, dans une ambiance chaleureuse.")},
                    {QStringLiteral("category"), QStringLiteral("Coiffure & beauté")},
                    {QStringLiteral("rating"), 4.7},
                    {QStringLiteral("reviewCount"), 38},
                    {QStringLiteral("images"), ValueList()},
                    {QStringLiteral("logoUrl"), nullptr},
                    {QStringLiteral("workingHours"), hours},
                    {QStringLiteral("closedDates"), strings(m_closedDates)},
                    {QStringLiteral("services"), services},
                    {QStringLiteral("serviceCategories"), strings(categories)},
                    {QStringLiteral("servicePacks"), packs},
                    {QStringLiteral("dismissedSetupTasks"), ValueList()},
                    {QStringLiteral("latitude"), 33.5889},
                    {QStringLiteral("longitude"), -7.6321},
                    {QStringLiteral("createdAt"), daysAgo(240)},
                    {QStringLiteral("socialLinks"),
                     ValueMap{
                         {QStringLiteral("instagram"), QStringLiteral("https://instagram.com/salon.yasmine.beaute")},
                         {QStringLiteral("facebook"), QStringLiteral("https://facebook.com/salonyasminebeaute")}}},
                },
                salonSettingsFields(settings),
                ValueMap{
                    {QStringLiteral("currency"), "MAD"},
                    {QStringLiteral("salonType"), "femme"},
                    {QStringLiteral("timezone"), kSalonTimeZone},
                    {QStringLiteral("country"), QStringLiteral("Maroc")},
                    {QStringLiteral("cartDepositThreshold"), 0},
                    {QStringLiteral("cartDepositAmount"), 0},
                    {QStringLiteral("noShowDepositRate"), 0},
                    {QStringLiteral("blacklist"),
                     ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Inconnu")},
                                        {QStringLiteral("phone"), QStringLiteral("+212600112299")},
                                        {QStringLiteral("blockedAt"), daysAgo(45)}}}},
                },
            }));

        set(QStringLiteral("users/") + m_ctx.ownerUid,
            {
                {QStringLiteral("email"), m_ctx.ownerEmail.trimmed()},
                {QStringLiteral("fullName"), QStringLiteral("Yasmine Bennani")},
                {QStringLiteral("phone"), QStringLiteral("+212661000111")},
                {QStringLiteral("city"), QStringLiteral("Casablanca")},
                {QStringLiteral("userType"), QStringLiteral("owner")},
                {QStringLiteral("notificationsEnabled"), true},
                {QStringLiteral("createdAt"), daysAgo(240)},
            });
    }

    void addTeam()
    {
        for (const Member &m : std::as_const(m_members)) {
            QString pinHash;
            if (m.role == QLatin1String("gerant")) {
                // A manager has a PIN; the demo's is random and never shown.
                const QString pin = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
                // The PIN has six digits, 100000 to 999999, as bounded excludes its upper limit.
                // What is stored is its SHA-256 digest in hexadecimal.
                pinHash =
                    QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Sha256).toHex());
            }
            set(salonPath() + QStringLiteral("/teamMembers/") + m.id,
                {
                    {QStringLiteral("salonId"), m_ctx.salonId},
                    {QStringLiteral("name"), m.name},
                    {QStringLiteral("role"), m.role},
                    {QStringLiteral("pinHash"), pinHash},
                    {QStringLiteral("phone"), m.phone.isEmpty() ? Value() : Value(m.phone)},
                    {QStringLiteral("isActive"), true},
                    {QStringLiteral("createdAt"), daysAgo(200)},
                    {QStringLiteral("unavailableDates"), strings(m.daysOff)},
                    {QStringLiteral("unavailableSlots"), ValueMap()},
                    {QStringLiteral("assignedServiceNames"), strings(m.services)},
                });
        }
    }

    // Dates the profiles 60 to 179 days back. The draws come from m_random before those of the
    // bookings, so adding a client changes the schedule that follows as well.
    void addClients()
    {
        for (const Client &c : std::as_const(m_ctx.clients)) {
            set(QStringLiteral("users/") + c.id,
                {
                    {QStringLiteral("email"), c.email},
                    {QStringLiteral("fullName"), c.name},
                    {QStringLiteral("phone"), c.phone},
                    {QStringLiteral("whatsapp"), c.phone},
                    {QStringLiteral("city"), c.city},
                    {QStringLiteral("userType"), QStringLiteral("client")},
                    {QStringLiteral("favorites"), strings({m_ctx.salonId})},
                    {QStringLiteral("notificationsEnabled"), true},
                    {QStringLiteral("createdAt"), daysAgo(60 + m_random.bounded(120))},
                });
        }
    }

    // Returns a reference into m_services, valid as long as that list is not changed. An unknown
    // name yields the first service, which requires the list to be non-empty.
    const Service &service(const QString &name) const
    {
        for (const Service &s : m_services) {
            if (s.name == name)
                return s;
        }
        return m_services.first();
    }

    // Writes one booking and its private contact document, and records a completed one for the
    // summaries. startMinutes counts from midnight, so 630 means 10:30.
    void addAppointment(const QDate &date, int startMinutes, const Member &member, const Service &s,
                        const Client &client)
    {
        double price = s.price;
        qint64 duration = s.duration;
        QStringList options;
        if (!s.choices.isEmpty()) {
            const Choice &c = s.choices[int(m_random.bounded(qsizetype(s.choices.size())))];
            price += double(c.price);
            duration += c.minutes;
            options.append(c.label);
        }
        const Timestamp at = wallClock(date, startMinutes / 60, startMinutes % 60);
        const Timestamp end{at.seconds + duration * 60, 0};
        // Past bookings mostly done, about one in seven cancelled; a few future ones cancelled too.
        QString status = QStringLiteral("upcoming");
        // The counters spread the cancellations evenly: the 4th, 11th and 18th past booking, the
        // 6th and 18th future one. A booking under way has not ended and is not ahead, so it stays
        // upcoming and moves neither counter.
        if (end <= m_wallNow)
            status = m_pastCount++ % 7 == 3 ? QStringLiteral("cancelled") : QStringLiteral("completed");
        else if (at > m_wallNow && m_futureCount++ % 12 == 5)
            status = QStringLiteral("cancelled");
        // Booked 25 to 241 hours before the visit. For a visit further off than that the result
        // would lie in the future, so it becomes two hours before now.
        Timestamp created = minusHours(at, 24 * (1 + m_random.bounded(10)) + 1);
        if (created > m_ctx.now)
            created = minusHours(m_ctx.now, 2);

        ValueMap fields{
            {QStringLiteral("clientId"), client.id},
            {QStringLiteral("salonId"), m_ctx.salonId},
            {QStringLiteral("salonName"), m_ctx.salonName},
            {QStringLiteral("serviceName"), s.name},
            {QStringLiteral("price"), price},
            {QStringLiteral("dateTime"), at},
            {QStringLiteral("status"), status},
            {QStringLiteral("createdAt"), created},
            {QStringLiteral("durationMinutes"), duration},
            {QStringLiteral("assignedMemberId"), member.id},
            {QStringLiteral("assignedMemberName"), member.name},
        };
        if (!options.isEmpty())
            fields.insert(QStringLiteral("selectedOptions"), strings(options));
        // Walk-ins and clients without an id have no account: they get neither payment fields nor
        // a management token.
        const bool registered = client.id != QLatin1String("walk-in") && !client.id.isEmpty();
        if (registered && s.paymentMode != QLatin1String("none") && status != QLatin1String("cancelled")) {
            const bool deposit = s.paymentMode == QLatin1String("percentage");
            fields.insert(QStringLiteral("paymentStatus"),
                          deposit ? QStringLiteral("deposit_paid") : QStringLiteral("paid"));
            fields.insert(QStringLiteral("paymentIntentId"), QStringLiteral("pi_demo_") + randomHex(8));
            // A colouring of 450 MAD at 30 percent gives a deposit of 135 MAD; with the mode full
            // the whole price is recorded.
            fields.insert(QStringLiteral("paymentAmount"), deposit ? price * double(s.paymentValue) / 100.0 : price);
            fields.insert(QStringLiteral("paymentCurrency"), QStringLiteral("MAD"));
            fields.insert(QStringLiteral("paymentChargedKind"),
                          deposit ? QStringLiteral("deposit") : QStringLiteral("full"));
        }
        const QString path = QStringLiteral("appointments/") + cloud::generateDocumentId();
        set(path, fields);

        // Name, phone and token go into a document of their own below the appointment, apart from
        // the fields stored in it.
        ValueMap contact{{QStringLiteral("clientName"), client.name}};
        if (!client.phone.isEmpty())
            contact.insert(QStringLiteral("clientPhone"), client.phone);
        if (registered)
            contact.insert(QStringLiteral("managementToken"), randomHex(16));
        set(path + QStringLiteral("/private/contact"), contact);

        if (status == QLatin1String("completed")) {
            // Walk-ins share one id, so the phone tells them apart, as in walk-in:+212661998877. A
            // client with an empty id gives an empty key and is not summarised.
            const QString key =
                client.id == QLatin1String("walk-in") ? QStringLiteral("walk-in:") + client.phone : client.id;
            if (!key.isEmpty()) {
                // A QHash has no fixed order; this list keeps the first appearance of each key.
                if (!m_visits.contains(key))
                    m_visitOrder.append(key);
                m_visits[key].append({s.name, price, at});
                m_visitClients.insert(key, client);
            }
        }
    }

    // Covers 31 days, from 15 before today to 15 after. For each member at work it draws up to two
    // bookings and places them one after another, so nobody is booked twice at the same time. The
    // draws come in a fixed order; an added or moved one changes the rest of the schedule.
    void addAppointments()
    {
        for (int offset = -15; offset <= 15; ++offset) {
            const QDate date = m_ctx.today.addDays(offset);
            if (!isOpen(date))
                continue;
            // Minutes since midnight: 1080 on Saturday, 1200 on the other open days.
            const int close = date.dayOfWeek() == Qt::Saturday ? 18 * 60 : 20 * 60;
            for (const Member &member : std::as_const(m_members)) {
                if (member.daysOff.contains(dateText(date)))
                    continue;
                // bounded excludes its limit, so today gets 1 or 2 bookings per member and other
                // days 0, 1 or 2.
                const int count = offset == 0 ? 1 + int(m_random.bounded(2)) : int(m_random.bounded(3));
                // The first start is 10:00, 10:30, 11:00 or 11:30.
                int cursor = 10 * 60 + 30 * int(m_random.bounded(4));
                for (int i = 0; i < count; ++i) {
                    const Service &s =
                        service(member.services[int(m_random.bounded(qsizetype(member.services.size())))]);
                    // Room for the longest option too.
                    const qint64 longest = s.duration + (s.choices.isEmpty() ? 0 : s.choices.last().minutes);
                    // A booking that would end after closing ends the member's day; no shorter
                    // service is tried instead.
                    if (cursor + longest > close)
                        break;
                    const bool walkIn = m_random.bounded(5) == 0;
                    const Client &client = walkIn
                        ? m_walkIns[int(m_random.bounded(qsizetype(m_walkIns.size())))]
                        : m_ctx.clients[int(m_random.bounded(qsizetype(m_ctx.clients.size())))];
                    addAppointment(date, cursor, member, s, client);
                    // Moves past the longest variant even if a shorter option was drawn, then
                    // leaves 0, 30 or 60 minutes. A colouring at 10:30 blocks the member until
                    // 13:00.
                    cursor += int(longest) + 30 * int(m_random.bounded(3));
                }
            }
        }
    }

    // Adds up the collected visits per client. A client without a completed booking has no key, so
    // each list holds at least one visit and first() is valid.
    void addClientSummaries()
    {
        for (const QString &key : std::as_const(m_visitOrder)) {
            const Client &client = m_visitClients[key];
            const QList<Visit> &visits = m_visits[key];
            ValueMap counts;
            double total = 0;
            Timestamp first = visits.first().at;
            Timestamp last = visits.first().at;
            for (const Visit &v : visits) {
                // find gives a null pointer for a service not counted yet, which starts the count
                // at 0.
                const Value *n = counts.find(v.service);
                counts.insert(v.service, (n ? n->toInteger() : 0) + 1);
                total += v.price;
                // Visits arrive day by day but member by member within a day, so the earliest and
                // latest have to be searched for.
                first = std::min(first, v.at);
                last = std::max(last, v.at);
            }
            const bool walkIn = client.id == QLatin1String("walk-in");
            ValueMap fields{
                {QStringLiteral("type"), walkIn ? QStringLiteral("walk-in") : QStringLiteral("registered")},
                {QStringLiteral("clientName"), client.name},
                {QStringLiteral("clientPhone"), client.phone},
                {QStringLiteral("firstVisit"), first},
                {QStringLiteral("lastVisit"), last},
                {QStringLiteral("visitCount"), qint64(visits.size())},
                {QStringLiteral("totalSpent"), total},
                {QStringLiteral("servicesCount"), counts},
            };
            if (!walkIn) {
                fields.insert(QStringLiteral("clientId"), client.id);
                fields.insert(QStringLiteral("clientEmail"), client.email);
            }
            // +212661998877 becomes 212661998877, and the id of that walk-in's summary
            // walkin_212661998877.
            QString digits = client.phone;
            digits.remove(QLatin1Char('+'));
            fields.insert(QStringLiteral("phoneNormalized"), digits);
            const QString id = walkIn ? QStringLiteral("walkin_") + digits : client.id;
            set(salonPath() + QStringLiteral("/clientSummaries/") + id, fields);
        }
        // Clients not seen for a while: one within the year, one only under "all".
        addPastClient(QStringLiteral("Nawal Tahiri"), QStringLiteral("+212678990011"), 240, 4, 1260.0,
                      {{QStringLiteral("Coloration complète"), 3}, {QStringLiteral("Brushing"), 1}});
        addPastClient(QStringLiteral("Rim Benchekroun"), QStringLiteral("+212679001122"), 560, 2, 300.0,
                      {{QStringLiteral("Soin visage hydratant"), 1}, {QStringLiteral("Épilation sourcils"), 1}});
    }

    // Writes a summary with no appointments or account behind it. The first visit is set 120 days
    // before the last, so 240 gives 360 days ago. visits is not computed: callers keep it equal to
    // the sum of the counts, as in 3 + 1 = 4.
    void addPastClient(const QString &name, const QString &phone, qint64 daysAgoLast, qint64 visits, double total,
                       const QList<std::pair<QString, qint64>> &services)
    {
        ValueMap counts;
        for (const auto &[service, count] : services)
            counts.insert(service, count);
        const QString id = accountId();
        set(salonPath() + QStringLiteral("/clientSummaries/") + id,
            {
                {QStringLiteral("type"), QStringLiteral("registered")},
                {QStringLiteral("clientName"), name},
                {QStringLiteral("clientPhone"), phone},
                {QStringLiteral("firstVisit"), daysAgo(daysAgoLast + 120)},
                {QStringLiteral("lastVisit"), daysAgo(daysAgoLast)},
                {QStringLiteral("visitCount"), visits},
                {QStringLiteral("totalSpent"), total},
                {QStringLiteral("servicesCount"), counts},
                {QStringLiteral("clientId"), id},
            });
    }

    DemoContext m_ctx;
    // The seed is fixed, so the draws repeat from run to run and the same day gives the same
    // schedule. Tokens and the PIN come from the system generator instead and differ.
    QRandomGenerator m_random;
    Timestamp m_wallNow;
    qint64 m_idBase = 0;
    qint64 m_idCounter = 0;
    int m_pastCount = 0;
    int m_futureCount = 0;
    QStringList m_closedDates;
    QList<Member> m_members;
    QList<Service> m_services;
    QList<Client> m_walkIns;
    // Completed visits, keyed by client id or, for walk-ins, by "walk-in:" and the phone.
    QHash<QString, QList<Visit>> m_visits;
    QHash<QString, Client> m_visitClients;
    // Keys in the order they first appeared, which decides the order of the summary writes.
    QStringList m_visitOrder;
};

} // namespace

// ownerUid goes into the salon, the path of the owner's profile and the conversations, so it has
// to be known before the seed is built.
DemoSeed buildDemoSeed(const QString &ownerUid, const QString &ownerEmail, const Timestamp &now)
{
    return DemoBuilder(ownerUid, ownerEmail, now).build();
}

} // namespace velora_cloud
