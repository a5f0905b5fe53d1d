#include "demo_seed.h"

#include <platform/cloud/path.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>

namespace velora_cloud {

namespace {

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

const QString SalonTimeZone = QStringLiteral("Africa/Casablanca");
const QString SalonName = QStringLiteral("Salon Yasmine Beauté");
const QStringList DayNames = {QStringLiteral("lundi"),    QStringLiteral("mardi"),  QStringLiteral("mercredi"), QStringLiteral("jeudi"),
                              QStringLiteral("vendredi"), QStringLiteral("samedi"), QStringLiteral("dimanche")};

Value strings(const QStringList &list)
{
    ValueList values;
    for (const QString &s : list)
        values.append(s);
    return values;
}

// The salon's wall-clock time on date, written into a UTC timestamp with the same fields.
Timestamp wallClock(const QDate &date, int hour, int minute)
{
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

QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

// Account identifiers of the client application are 28 characters long.
QString accountId()
{
    return (cloud::generateDocumentId() + cloud::generateDocumentId()).left(28);
}

struct Choice
{
    QString label;
    qint64 price;
    qint64 minutes;
};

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

struct Member
{
    QString id;
    QString name;
    QString role;
    QString phone;
    QStringList services;
    QStringList daysOff;
};

struct Client
{
    QString id; // "walk-in" or "" for walk-in clients
    QString name;
    QString phone;
    QString email;
    QString city;
};

struct Visit
{
    QString service;
    double price;
    Timestamp at;
};

class DemoBuilder
{
public:
    DemoBuilder(const QString &ownerUid, const QString &ownerEmail, const Timestamp &now)
        : m_ownerUid(ownerUid), m_ownerEmail(ownerEmail), m_now(now), m_random(20261215u)
    {
        m_zone = QTimeZone(SalonTimeZone.toUtf8());
        if (!m_zone.isValid())
            m_zone = QTimeZone::utc();
        const QDateTime local = now.toDateTime().toTimeZone(m_zone);
        m_today = local.date();
        m_wallNow = wallClock(m_today, local.time().hour(), local.time().minute());
        m_salonId = cloud::generateDocumentId();
        m_idBase = now.toMillis();
    }

    DemoSeed build()
    {
        makePeople();
        addSalon();
        addTeam();
        addClients();
        addAppointments();
        addClientSummaries();
        addConversations();
        addShop();
        addPromotions();
        addStock();
        addCharges();
        return {QStringLiteral("salons/") + m_salonId, m_writes};
    }

private:
    void set(const QString &path, const ValueMap &fields) { m_writes.append(cloud::makeSetWrite(path, fields)); }
    QString salonPath() const { return QStringLiteral("salons/") + m_salonId; }
    qint64 nextMillis() { return m_idBase + ++m_idCounter; }
    // An instant at hour o'clock in the salon, days before today; never later than now.
    Timestamp daysAgo(qint64 days, int hour = 10) const
    {
        const Timestamp t = Timestamp::fromDateTime(QDateTime(m_today.addDays(-days), QTime(hour, 0), m_zone));
        return std::min(t, minusHours(m_now, 1));
    }

    void makePeople()
    {
        m_members = {
            {cloud::generateDocumentId(), QStringLiteral("Nadia El Amrani"), QStringLiteral("gerant"), QStringLiteral("+212661234501"),
             {QStringLiteral("Coupe & brushing"), QStringLiteral("Brushing"), QStringLiteral("Coloration complète"), QStringLiteral("Maquillage de soirée")}, {}},
            {cloud::generateDocumentId(), QStringLiteral("Imane Tazi"), QStringLiteral("member"), QStringLiteral("+212662345602"),
             {QStringLiteral("Manucure semi-permanent"), QStringLiteral("Épilation sourcils"), QStringLiteral("Maquillage de soirée")}, {}},
            {cloud::generateDocumentId(), QStringLiteral("Khadija Alaoui"), QStringLiteral("member"), QStringLiteral("+212663456703"),
             {QStringLiteral("Soin visage hydratant"), QStringLiteral("Hammam & gommage"), QStringLiteral("Massage relaxant")}, {}},
            {cloud::generateDocumentId(), QStringLiteral("Sara Benjelloun"), QStringLiteral("member"), QString(),
             {QStringLiteral("Coupe & brushing"), QStringLiteral("Brushing"), QStringLiteral("Coloration complète"), QStringLiteral("Lissage au tanin")},
             {dateText(m_today.addDays(3))}},
        };
        auto membersOf = [this](const QString &service) {
            QStringList names;
            for (const Member &m : std::as_const(m_members)) {
                if (m.services.contains(service))
                    names.append(m.name);
            }
            return names;
        };
        m_services = {
            {QStringLiteral("Coupe & brushing"), QStringLiteral("Coiffure"), 150, 60, {}, {}, {}},
            {QStringLiteral("Brushing"), QStringLiteral("Coiffure"), 80, 45, {}, {}, {}},
            {QStringLiteral("Coloration complète"), QStringLiteral("Coloration"), 350, 120, {}, QStringLiteral("Longueur des cheveux"),
             {{QStringLiteral("Courts"), 0, 0}, {QStringLiteral("Mi-longs"), 50, 15}, {QStringLiteral("Longs"), 100, 30}},
             QStringLiteral("percentage"), 30},
            {QStringLiteral("Lissage au tanin"), QStringLiteral("Soin capillaire"), 600, 150, {}, {}, {}, QStringLiteral("percentage"), 20},
            {QStringLiteral("Manucure semi-permanent"), QStringLiteral("Ongles"), 120, 60, {}, QStringLiteral("Finition"),
             {{QStringLiteral("Couleur unie"), 0, 0}, {QStringLiteral("French"), 30, 15}, {QStringLiteral("Nail art"), 60, 30}}},
            {QStringLiteral("Épilation sourcils"), QStringLiteral("Épilation"), 40, 15, {}, {}, {}},
            {QStringLiteral("Soin visage hydratant"), QStringLiteral("Visage"), 250, 60, {}, {}, {}, QStringLiteral("full"), 0},
            {QStringLiteral("Hammam & gommage"), QStringLiteral("Massage"), 200, 60, {}, {}, {}},
            {QStringLiteral("Massage relaxant"), QStringLiteral("Massage"), 300, 60, {}, {}, {}},
            {QStringLiteral("Maquillage de soirée"), QStringLiteral("Maquillage"), 300, 60, {}, {}, {}},
        };
        for (Service &s : m_services)
            s.members = membersOf(s.name);

        m_clients = {
            {accountId(), QStringLiteral("Meryem Chraibi"), QStringLiteral("+212670112233"), QStringLiteral("meryem.chraibi@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Houda Berrada"), QStringLiteral("+212671223344"), QStringLiteral("houda.berrada@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Fatima Zahra Idrissi"), QStringLiteral("+212672334455"), QStringLiteral("fz.idrissi@example.ma"), QStringLiteral("Mohammédia")},
            {accountId(), QStringLiteral("Salma Fassi"), QStringLiteral("+212673445566"), QStringLiteral("salma.fassi@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Leila Benkirane"), QStringLiteral("+212674556677"), QStringLiteral("leila.benkirane@example.ma"), QStringLiteral("Rabat")},
            {accountId(), QStringLiteral("Asmae Lahlou"), QStringLiteral("+212675667788"), QStringLiteral("asmae.lahlou@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Zineb Cherkaoui"), QStringLiteral("+212676778899"), QStringLiteral("zineb.cherkaoui@example.ma"), QStringLiteral("Casablanca")},
            {accountId(), QStringLiteral("Ghita Sefrioui"), QStringLiteral("+212677889900"), QStringLiteral("ghita.sefrioui@example.ma"), QStringLiteral("Bouskoura")},
        };
        m_walkIns = {
            {QStringLiteral("walk-in"), QStringLiteral("Aïcha Moutawakil"), QStringLiteral("+212661998877"), {}, {}},
            {QStringLiteral("walk-in"), QStringLiteral("Rachida Naciri"), QStringLiteral("+212662887766"), {}, {}},
            {QString(), QStringLiteral("Khaoula"), QString(), {}, {}},
        };
    }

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
        if (s.paymentMode == QLatin1String("percentage"))
            entry.insert(QStringLiteral("paymentValue"), s.paymentValue);
        if (!s.choices.isEmpty()) {
            ValueList choices;
            for (const Choice &c : s.choices) {
                choices.append(ValueMap{{QStringLiteral("id"), QStringLiteral("c%1").arg(nextMillis())},
                                        {QStringLiteral("label"), c.label},
                                        {QStringLiteral("priceModifier"), c.price},
                                        {QStringLiteral("durationModifier"), c.minutes}});
            }
            entry.insert(QStringLiteral("isComplex"), true);
            entry.insert(QStringLiteral("options"), ValueList{ValueMap{{QStringLiteral("id"), QStringLiteral("step%1").arg(nextMillis())},
                                                                      {QStringLiteral("label"), s.optionLabel},
                                                                      {QStringLiteral("choices"), choices}}});
        }
        QStringList priority;
        for (const Member &m : std::as_const(m_members)) {
            if (s.members.contains(m.name))
                priority.append(m.id);
        }
        entry.insert(QStringLiteral("memberPriority"), strings(priority));
        return entry;
    }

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

    bool isOpen(const QDate &date) const
    {
        return date.dayOfWeek() != Qt::Sunday && !m_closedDates.contains(dateText(date));
    }

    void addSalon()
    {
        ValueMap hours;
        for (int day = 0; day < 7; ++day) {
            const bool open = day != 6;
            hours.insert(DayNames[day], ValueMap{{QStringLiteral("isOpen"), open},
                                                 {QStringLiteral("open"), QStringLiteral("09:30")},
                                                 {QStringLiteral("close"), day == 5 ? QStringLiteral("18:00") : QStringLiteral("20:00")}});
        }
        // Two holidays the salon closes on, far enough from today to leave the month of bookings whole.
        for (const QDate &holiday : {QDate(m_today.year() + 1, 1, 11), QDate(m_today.year() + 1, 5, 1)}) {
            if (m_today.daysTo(holiday) > 20)
                m_closedDates.append(dateText(holiday));
        }
        ValueList services;
        QStringList categories;
        for (const Service &s : std::as_const(m_services)) {
            services.append(serviceEntry(s));
            if (!categories.contains(s.category))
                categories.append(s.category);
        }
        const ValueList packs{
            pack(QStringLiteral("Pack Mariée"), QStringLiteral("Coiffure, maquillage et manucure pour le grand jour."),
                 {QStringLiteral("Coupe & brushing"), QStringLiteral("Maquillage de soirée"), QStringLiteral("Manucure semi-permanent")}, 490.0),
            pack(QStringLiteral("Pack Détente"), QStringLiteral("Hammam traditionnel suivi d'un massage relaxant."),
                 {QStringLiteral("Hammam & gommage"), QStringLiteral("Massage relaxant")}, 420.0),
        };
        set(salonPath(), {
            {QStringLiteral("ownerId"), m_ownerUid},
            {QStringLiteral("name"), SalonName},
            {QStringLiteral("address"), QStringLiteral("27 boulevard d'Anfa")},
            {QStringLiteral("city"), QStringLiteral("Casablanca")},
            {QStringLiteral("description"), QStringLiteral("Coiffure, soins et beauté au cœur de Casablanca, dans une ambiance chaleureuse.")},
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
            {QStringLiteral("socialLinks"), ValueMap{{QStringLiteral("instagram"), QStringLiteral("https://instagram.com/salon.yasmine.beaute")},
                                                     {QStringLiteral("facebook"), QStringLiteral("https://facebook.com/salonyasminebeaute")}}},
            {QStringLiteral("rewardPointsEnabled"), true},
            {QStringLiteral("loyaltyConfig"), ValueMap{{QStringLiteral("cashbackPercent"), 5},
                                                       {QStringLiteral("expirationDays"), 90},
                                                       {QStringLiteral("pointsNeverExpire"), false}}},
            {QStringLiteral("aiPromosEnabled"), true},
            {QStringLiteral("aiPromoConfig"), ValueMap{{QStringLiteral("topClientPercent"), 30},
                                                       {QStringLiteral("winBackPercent"), 20},
                                                       {QStringLiteral("winBackWeeks"), 3},
                                                       {QStringLiteral("loyalPercent"), 15},
                                                       {QStringLiteral("loyalMinVisits"), 10},
                                                       {QStringLiteral("birthdayEnabled"), true},
                                                       {QStringLiteral("birthdayPercent"), 20}}},
            {QStringLiteral("googleReviewReward"), ValueMap{{QStringLiteral("enabled"), true},
                                                            {QStringLiteral("discountPercent"), 10},
                                                            {QStringLiteral("googleMapsUrl"), QStringLiteral("https://g.page/r/salon-yasmine-beaute/review")}}},
            {QStringLiteral("currency"), "MAD"},
            {QStringLiteral("salonType"), "femme"},
            {QStringLiteral("timezone"), SalonTimeZone},
            {QStringLiteral("country"), QStringLiteral("Maroc")},
            {QStringLiteral("cartDepositThreshold"), 0},
            {QStringLiteral("cartDepositAmount"), 0},
            {QStringLiteral("noShowDepositRate"), 0},
            {QStringLiteral("blacklist"), ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Inconnu")},
                                                             {QStringLiteral("phone"), QStringLiteral("+212600112299")},
                                                             {QStringLiteral("blockedAt"), daysAgo(45)}}}},
        });

        set(QStringLiteral("users/") + m_ownerUid, {
            {QStringLiteral("email"), m_ownerEmail.trimmed()},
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
                pinHash = QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Sha256).toHex());
            }
            set(salonPath() + QStringLiteral("/teamMembers/") + m.id, {
                {QStringLiteral("salonId"), m_salonId},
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

    void addClients()
    {
        for (const Client &c : std::as_const(m_clients)) {
            set(QStringLiteral("users/") + c.id, {
                {QStringLiteral("email"), c.email},
                {QStringLiteral("fullName"), c.name},
                {QStringLiteral("phone"), c.phone},
                {QStringLiteral("whatsapp"), c.phone},
                {QStringLiteral("city"), c.city},
                {QStringLiteral("userType"), QStringLiteral("client")},
                {QStringLiteral("favorites"), strings({m_salonId})},
                {QStringLiteral("notificationsEnabled"), true},
                {QStringLiteral("createdAt"), daysAgo(60 + m_random.bounded(120))},
            });
        }
    }

    const Service &service(const QString &name) const
    {
        for (const Service &s : m_services) {
            if (s.name == name)
                return s;
        }
        return m_services.first();
    }

    void addAppointment(const QDate &date, int startMinutes, const Member &member, const Service &s, const Client &client)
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
        if (end <= m_wallNow)
            status = m_pastCount++ % 7 == 3 ? QStringLiteral("cancelled") : QStringLiteral("completed");
        else if (at > m_wallNow && m_futureCount++ % 12 == 5)
            status = QStringLiteral("cancelled");
        Timestamp created = minusHours(at, 24 * (1 + m_random.bounded(10)) + 1);
        if (created > m_now)
            created = minusHours(m_now, 2);

        ValueMap fields{
            {QStringLiteral("clientId"), client.id},
            {QStringLiteral("salonId"), m_salonId},
            {QStringLiteral("salonName"), SalonName},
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
        const bool registered = client.id != QLatin1String("walk-in") && !client.id.isEmpty();
        if (registered && s.paymentMode != QLatin1String("none") && status != QLatin1String("cancelled")) {
            const bool deposit = s.paymentMode == QLatin1String("percentage");
            fields.insert(QStringLiteral("paymentStatus"), deposit ? QStringLiteral("deposit_paid") : QStringLiteral("paid"));
            fields.insert(QStringLiteral("paymentIntentId"), QStringLiteral("pi_demo_") + randomHex(8));
            fields.insert(QStringLiteral("paymentAmount"), deposit ? price * double(s.paymentValue) / 100.0 : price);
            fields.insert(QStringLiteral("paymentCurrency"), QStringLiteral("MAD"));
            fields.insert(QStringLiteral("paymentChargedKind"), deposit ? QStringLiteral("deposit") : QStringLiteral("full"));
        }
        const QString path = QStringLiteral("appointments/") + cloud::generateDocumentId();
        set(path, fields);

        ValueMap contact{{QStringLiteral("clientName"), client.name}};
        if (!client.phone.isEmpty())
            contact.insert(QStringLiteral("clientPhone"), client.phone);
        if (registered)
            contact.insert(QStringLiteral("managementToken"), randomHex(16));
        set(path + QStringLiteral("/private/contact"), contact);

        if (status == QLatin1String("completed")) {
            const QString key = client.id == QLatin1String("walk-in") ? QStringLiteral("walk-in:") + client.phone : client.id;
            if (!key.isEmpty()) {
                if (!m_visits.contains(key))
                    m_visitOrder.append(key);
                m_visits[key].append({s.name, price, at});
                m_visitClients.insert(key, client);
            }
        }
    }

    void addAppointments()
    {
        for (int offset = -15; offset <= 15; ++offset) {
            const QDate date = m_today.addDays(offset);
            if (!isOpen(date))
                continue;
            const int close = date.dayOfWeek() == Qt::Saturday ? 18 * 60 : 20 * 60;
            for (const Member &member : std::as_const(m_members)) {
                if (member.daysOff.contains(dateText(date)))
                    continue;
                const int count = offset == 0 ? 1 + int(m_random.bounded(2)) : int(m_random.bounded(3));
                int cursor = 10 * 60 + 30 * int(m_random.bounded(4));
                for (int i = 0; i < count; ++i) {
                    const Service &s = service(member.services[int(m_random.bounded(qsizetype(member.services.size())))]);
                    // Room for the longest option too.
                    const qint64 longest = s.duration + (s.choices.isEmpty() ? 0 : s.choices.last().minutes);
                    if (cursor + longest > close)
                        break;
                    const bool walkIn = m_random.bounded(5) == 0;
                    const Client &client = walkIn ? m_walkIns[int(m_random.bounded(qsizetype(m_walkIns.size())))]
                                                  : m_clients[int(m_random.bounded(qsizetype(m_clients.size())))];
                    addAppointment(date, cursor, member, s, client);
                    cursor += int(longest) + 30 * int(m_random.bounded(3));
                }
            }
        }
    }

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
                const Value *n = counts.find(v.service);
                counts.insert(v.service, (n ? n->toInteger() : 0) + 1);
                total += v.price;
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
            QString digits = client.phone;
            digits.remove(QLatin1Char('+'));
            fields.insert(QStringLiteral("phoneNormalized"), digits);
            const QString id = walkIn ? QStringLiteral("walkin_") + digits : client.id;
            set(salonPath() + QStringLiteral("/clientSummaries/") + id, fields);
        }
    }

    struct Line
    {
        bool fromClient;
        QString text;
        qint64 minutesAgo;
        bool customRequest = false;
    };

    void addConversation(const Client &client, const QList<Line> &lines)
    {
        const QString id = client.id + QLatin1Char('_') + m_salonId;
        const QString path = QStringLiteral("conversations/") + id;
        int unread = 0;
        for (const Line &line : lines)
            unread = line.fromClient ? unread + 1 : 0;
        auto at = [this](qint64 minutesAgo) { return Timestamp{m_now.seconds - minutesAgo * 60, 0}; };
        set(path, {
            {QStringLiteral("clientName"), client.name},
            {QStringLiteral("lastMessage"), lines.last().text},
            {QStringLiteral("lastMessageAt"), at(lines.last().minutesAgo)},
            {QStringLiteral("unreadByOwner"), unread},
            {QStringLiteral("clientId"), client.id},
            {QStringLiteral("salonId"), m_salonId},
            {QStringLiteral("salonName"), SalonName},
            {QStringLiteral("ownerId"), m_ownerUid},
            {QStringLiteral("unreadByClient"), 0},
            {QStringLiteral("createdAt"), at(lines.first().minutesAgo)},
            {QStringLiteral("participants"), strings({client.id, m_ownerUid})},
        });
        for (const Line &line : lines) {
            ValueMap message{
                {QStringLiteral("senderId"), line.fromClient ? client.id : m_ownerUid},
                {QStringLiteral("text"), line.text},
                {QStringLiteral("sentAt"), at(line.minutesAgo)},
                {QStringLiteral("type"), line.customRequest ? QStringLiteral("custom_request") : QStringLiteral("text")},
            };
            if (line.customRequest) {
                message.insert(QStringLiteral("customRequestStatus"), QStringLiteral("pending"));
                message.insert(QStringLiteral("clientPhone"), client.phone);
            }
            set(path + QStringLiteral("/messages/") + cloud::generateDocumentId(), message);
        }
    }

    void addConversations()
    {
        addConversation(m_clients[0], {
            {true, QStringLiteral("Bonjour, vous avez de la place samedi après-midi pour un brushing ?"), 60 * 26},
            {false, QStringLiteral("Bonjour Meryem, oui, samedi à 15h30 avec Nadia. Ça vous convient ?"), 60 * 25},
            {true, QStringLiteral("Parfait, merci beaucoup ! À samedi."), 60 * 24},
        });
        addConversation(m_clients[1], {
            {true, QStringLiteral("Bonjour, je me marie le mois prochain. Je voudrais une coiffure de mariée avec des fleurs naturelles "
                                  "et un essai avant le jour J. Est-ce possible, et à quel prix ?"),
             95, true},
        });
        addConversation(m_clients[4], {
            {false, QStringLiteral("Bonjour Leila, votre huile d'argan est prête, vous pouvez passer la récupérer au salon."), 60 * 50},
            {true, QStringLiteral("Super, je passe demain matin. Merci !"), 60 * 48},
            {false, QStringLiteral("Avec plaisir, à demain !"), 60 * 47},
        });
    }

    void addShop()
    {
        struct Product
        {
            QString name, description, category;
            double price;
            qint64 stock, threshold;
            QString delivery;
            QStringList cities;
            double fee;
            qint64 days;
            bool active;
        };
        const QList<Product> products = {
            {QStringLiteral("Huile d'argan pure 100 ml"), QStringLiteral("Huile d'argan bio d'Essaouira, pressée à froid."), QStringLiteral("Cheveux"),
             120, 24, 5, QStringLiteral("national"), {}, 30, 3, true},
            {QStringLiteral("Savon noir à l'eucalyptus"), QStringLiteral("Savon noir traditionnel pour le hammam, 250 g."), QStringLiteral("Corps"),
             45, 40, 10, QStringLiteral("cities"), {QStringLiteral("Casablanca"), QStringLiteral("Rabat"), QStringLiteral("Mohammédia")}, 20, 2, true},
            {QStringLiteral("Masque au ghassoul"), QStringLiteral("Argile de l'Atlas pour purifier le cuir chevelu."), QStringLiteral("Cheveux"),
             90, 3, 5, QStringLiteral("pickup"), {}, 0, 0, true},
            {QStringLiteral("Eau de rose de Kelâa M'Gouna"), QStringLiteral("Eau florale tonifiante, 200 ml."), QStringLiteral("Visage"),
             60, 15, 5, QStringLiteral("national"), {}, 30, 3, true},
            {QStringLiteral("Vernis rouge Majorelle"), QStringLiteral("Vernis semi-permanent, 10 ml."), QStringLiteral("Ongles"),
             75, 0, 3, QStringLiteral("pickup"), {}, 0, 0, false},
        };
        QStringList ids;
        for (const Product &p : products) {
            ids.append(cloud::generateDocumentId());
            set(QStringLiteral("products/") + ids.last(), {
                {QStringLiteral("salonId"), m_salonId},
                {QStringLiteral("name"), p.name},
                {QStringLiteral("description"), p.description},
                {QStringLiteral("price"), p.price},
                {QStringLiteral("images"), ValueList()},
                {QStringLiteral("category"), p.category},
                {QStringLiteral("stock"), p.stock},
                {QStringLiteral("lowStockThreshold"), p.threshold},
                {QStringLiteral("deliveryType"), p.delivery},
                {QStringLiteral("deliveryCities"), strings(p.cities)},
                {QStringLiteral("deliveryFee"), p.fee},
                {QStringLiteral("deliveryDays"), p.days},
                {QStringLiteral("isActive"), p.active},
                {QStringLiteral("createdAt"), daysAgo(90)},
            });
        }

        struct Order
        {
            int client;
            QList<std::pair<int, qint64>> lines; // product, quantity
            bool delivery;
            bool card;
            QString status;
            qint64 daysAgo;
        };
        const QList<Order> orders = {
            {0, {{0, 1}, {3, 2}}, true, true, QStringLiteral("pending"), 0},
            {3, {{1, 3}}, false, false, QStringLiteral("pending"), 1},
            {4, {{0, 2}}, true, false, QStringLiteral("confirmed"), 3},
            {2, {{2, 1}, {1, 1}}, false, true, QStringLiteral("delivered"), 8},
            {6, {{3, 1}}, true, false, QStringLiteral("delivered"), 12},
            {5, {{0, 1}}, true, false, QStringLiteral("cancelled"), 16},
        };
        for (const Order &o : orders) {
            const Client &client = m_clients[o.client];
            ValueList items;
            double total = 0;
            for (const auto &[product, quantity] : o.lines) {
                items.append(ValueMap{{QStringLiteral("productId"), ids[product]},
                                      {QStringLiteral("name"), products[product].name},
                                      {QStringLiteral("price"), products[product].price},
                                      {QStringLiteral("quantity"), quantity}});
                total += products[product].price * double(quantity);
            }
            const double fee = o.delivery ? 30.0 : 0.0;
            ValueMap fields{
                {QStringLiteral("clientName"), client.name},
                {QStringLiteral("clientPhone"), client.phone},
                {QStringLiteral("clientAddress"), o.delivery ? Value(QString(QStringLiteral("12 rue Ibnou Mounir, ") + client.city)) : Value()},
                {QStringLiteral("items"), items},
                {QStringLiteral("totalPrice"), total},
                {QStringLiteral("deliveryFee"), fee},
                {QStringLiteral("deliveryMethod"), o.delivery ? QStringLiteral("delivery") : QStringLiteral("pickup")},
                {QStringLiteral("paymentMethod"), o.card ? QStringLiteral("card") : QStringLiteral("cod")},
                {QStringLiteral("status"), o.status},
                {QStringLiteral("createdAt"), daysAgo(o.daysAgo, 11)},
                {QStringLiteral("salonId"), m_salonId},
                {QStringLiteral("clientId"), client.id},
            };
            if (o.card) {
                fields.insert(QStringLiteral("paymentStatus"), QStringLiteral("paid"));
                fields.insert(QStringLiteral("paymentAmount"), total + fee);
                fields.insert(QStringLiteral("paymentIntentId"), QStringLiteral("pi_demo_") + randomHex(8));
            }
            set(QStringLiteral("orders/") + cloud::generateDocumentId(), fields);
        }
    }

    void addPromotion(ValueMap fields)
    {
        set(QStringLiteral("promotions/") + cloud::generateDocumentId(), fields);
    }

    void addPromotions()
    {
        const Timestamp inAMonth{m_now.seconds + 30 * 86400, 0};
        addPromotion({
            {QStringLiteral("salonId"), m_salonId},
            {QStringLiteral("title"), QStringLiteral("Offre de bienvenue")},
            {QStringLiteral("description"), QStringLiteral("15 % sur votre première visite au salon.")},
            {QStringLiteral("type"), QStringLiteral("percent")},
            {QStringLiteral("discountPercent"), 15.0},
            {QStringLiteral("expiresAt"), inAMonth},
            {QStringLiteral("isActive"), true},
            {QStringLiteral("createdAt"), daysAgo(20)},
            {QStringLiteral("isAiGenerated"), false},
        });
        addPromotion({
            {QStringLiteral("salonId"), m_salonId},
            {QStringLiteral("title"), QStringLiteral("Mardis douceur")},
            {QStringLiteral("description"), QStringLiteral("20 % dès 200 MAD le mardi et le mercredi après-midi.")},
            {QStringLiteral("type"), QStringLiteral("conditional")},
            {QStringLiteral("discountPercent"), 20.0},
            {QStringLiteral("isActive"), true},
            {QStringLiteral("createdAt"), daysAgo(12)},
            {QStringLiteral("isAiGenerated"), false},
            {QStringLiteral("minAmount"), 200.0},
            {QStringLiteral("validDays"), strings({QStringLiteral("mardi"), QStringLiteral("mercredi")})},
            {QStringLiteral("validHoursStart"), QStringLiteral("14:00")},
            {QStringLiteral("validHoursEnd"), QStringLiteral("18:00")},
        });
        addPromotion({
            {QStringLiteral("salonId"), m_salonId},
            {QStringLiteral("title"), QStringLiteral("Code ÉCLAT")},
            {QStringLiteral("description"), QStringLiteral("25 % sur les soins du visage avec le code ECLAT25.")},
            {QStringLiteral("type"), QStringLiteral("code")},
            {QStringLiteral("discountPercent"), 25.0},
            {QStringLiteral("promoCode"), QStringLiteral("ECLAT25")},
            {QStringLiteral("applicableServiceNames"), strings({QStringLiteral("Soin visage hydratant")})},
            {QStringLiteral("expiresAt"), inAMonth},
            {QStringLiteral("isActive"), true},
            {QStringLiteral("createdAt"), daysAgo(5)},
            {QStringLiteral("isAiGenerated"), false},
        });
        addPromotion({
            {QStringLiteral("salonId"), m_salonId},
            {QStringLiteral("title"), QStringLiteral("Soldes d'été")},
            {QStringLiteral("description"), QStringLiteral("10 % sur toutes les prestations.")},
            {QStringLiteral("type"), QStringLiteral("percent")},
            {QStringLiteral("discountPercent"), 10.0},
            {QStringLiteral("expiresAt"), daysAgo(40)},
            {QStringLiteral("isActive"), true},
            {QStringLiteral("createdAt"), daysAgo(100)},
            {QStringLiteral("isAiGenerated"), false},
        });
        const Client &loyal = m_clients[2];
        addPromotion({
            {QStringLiteral("salonId"), m_salonId},
            {QStringLiteral("title"), QStringLiteral("Merci pour votre fidélité")},
            {QStringLiteral("description"), QStringLiteral("15 % pour une cliente fidèle.")},
            {QStringLiteral("type"), QStringLiteral("percent")},
            {QStringLiteral("discountPercent"), 15.0},
            {QStringLiteral("expiresAt"), Timestamp{m_now.seconds + 14 * 86400, 0}},
            {QStringLiteral("isActive"), true},
            {QStringLiteral("createdAt"), daysAgo(2)},
            {QStringLiteral("isAiGenerated"), true},
            {QStringLiteral("aiReason"), QStringLiteral("Cliente fidèle : au moins 10 visites au salon.")},
            {QStringLiteral("targetedClientId"), loyal.id},
            {QStringLiteral("targetedClientName"), loyal.name},
        });
    }

    void addStock()
    {
        struct Item
        {
            QString name, category, unit;
            qint64 quantity, minimum;
            double price; // 0: none recorded
        };
        const QList<Item> items = {
            {QStringLiteral("Shampooing professionnel 1 L"), QStringLiteral("Produit"), QStringLiteral("bouteille"), 8, 3, 95},
            {QStringLiteral("Oxydant 20 volumes"), QStringLiteral("Produit"), QStringLiteral("litre"), 2, 4, 70},
            {QStringLiteral("Cire orientale"), QStringLiteral("Produit"), QStringLiteral("pot"), 1, 2, 55},
            {QStringLiteral("Gants jetables"), QStringLiteral("Consommable"), QStringLiteral("boîte"), 6, 2, 40},
            {QStringLiteral("Serviettes"), QStringLiteral("Matériel"), QStringLiteral("unité"), 30, 10, 0},
        };
        for (const Item &i : items) {
            ValueMap fields{
                {QStringLiteral("salonId"), m_salonId},
                {QStringLiteral("name"), i.name},
                {QStringLiteral("category"), i.category},
                {QStringLiteral("quantity"), i.quantity},
                {QStringLiteral("minQuantity"), i.minimum},
                {QStringLiteral("unit"), i.unit},
            };
            if (i.price > 0)
                fields.insert(QStringLiteral("price"), i.price);
            fields.insert(QStringLiteral("createdAt"), daysAgo(30));
            set(QStringLiteral("inventory/") + cloud::generateDocumentId(), fields);
        }
    }

    void addCharges()
    {
        struct Charge
        {
            QString label, category, type;
            double amount;
        };
        const QList<Charge> monthly = {
            {QStringLiteral("Loyer du local"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 9000},
            {QStringLiteral("Salaire Nadia"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 6000},
            {QStringLiteral("Salaire Imane"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4500},
            {QStringLiteral("Salaire Khadija"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4500},
            {QStringLiteral("Salaire Sara"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4200},
            {QStringLiteral("Électricité et eau"), QStringLiteral("Variable"), QStringLiteral("Factures"), 1150},
            {QStringLiteral("Produits de coiffure"), QStringLiteral("Variable"), QStringLiteral("Produits"), 2400},
            {QStringLiteral("Publicité Instagram"), QStringLiteral("Variable"), QStringLiteral("Marketing"), 600},
        };
        for (int back = 1; back >= 0; --back) {
            const QDate month = m_today.addMonths(-back);
            QList<Charge> charges = monthly;
            if (back == 1)
                charges.append({QStringLiteral("Sèche-cheveux professionnel"), QStringLiteral("Variable"), QStringLiteral("Équipement"), 1500});
            for (const Charge &c : std::as_const(charges)) {
                set(QStringLiteral("charges/") + cloud::generateDocumentId(), {
                    {QStringLiteral("salonId"), m_salonId},
                    {QStringLiteral("label"), c.label},
                    {QStringLiteral("category"), c.category},
                    {QStringLiteral("type"), c.type},
                    {QStringLiteral("amount"), c.amount},
                    {QStringLiteral("month"), month.month()},
                    {QStringLiteral("year"), month.year()},
                    {QStringLiteral("createdAt"), back == 1 ? daysAgo(m_today.day() + 25) : daysAgo(m_today.day() - 1)},
                });
            }
        }
    }

    QString m_ownerUid;
    QString m_ownerEmail;
    Timestamp m_now;
    QRandomGenerator m_random;
    QTimeZone m_zone;
    QDate m_today;
    Timestamp m_wallNow;
    QString m_salonId;
    qint64 m_idBase = 0;
    qint64 m_idCounter = 0;
    int m_pastCount = 0;
    int m_futureCount = 0;
    QStringList m_closedDates;
    QList<Member> m_members;
    QList<Service> m_services;
    QList<Client> m_clients;
    QList<Client> m_walkIns;
    QHash<QString, QList<Visit>> m_visits;
    QHash<QString, Client> m_visitClients;
    QStringList m_visitOrder;
    QList<cloud::Write> m_writes;
};

} // namespace

DemoSeed buildDemoSeed(const QString &ownerUid, const QString &ownerEmail, const Timestamp &now)
{
    return DemoBuilder(ownerUid, ownerEmail, now).build();
}

} // namespace velora_cloud
