/*
 * Counts a period's appointments and shop orders into totals, month comparisons and ranked lists.
 * `compute` sorts the appointments' places newest first and feeds them one by one to a tally.
 * `add` updates running totals and three keyed tables in a single pass; `figures` then consumes
 * them and derives the averages, shares and rankings that need the whole period. The order of
 * adding matters twice: equal rows rank in the order first met, and a client keeps the last name
 * met.
 */
#include "utils/statistics_figures.h"

#include "utils/fixed_point.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Stored appointment times carry the salon's wall clock in UTC fields, so a month of that
// clock is a range of UTC seconds.
struct MonthRange
{
    qint64 start = 0;
    qint64 end = 0;

    static MonthRange of(int year, int month)
    {
        // addMonths carries into the next year, so December ends where 1 January begins.
        const QDate first(year, month, 1);
        const QDate next = first.addMonths(1);
        return {QDateTime(first, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch(),
                QDateTime(next, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch()};
    }

    // The end is excluded: midnight on the first of a month belongs to the new month alone.
    bool contains(const cloud::Timestamp &at) const { return at.seconds >= start && at.seconds < end; }
};

// Compares code units exactly, with no case folding or normalisation, so two spellings of a name
// stay two keys.
bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(char16_t)) == 0;
}

// Rows kept in the order their keys were first met, found through an open-addressing index
// of their keys. Each key is kept as a copy of the source's text, which shares its characters:
// the sources may go before the rows.
template<typename Row>
class KeyedRows
{
public:
    explicit KeyedRows(qsizetype expected)
    {
        m_slots.resize(capacityFor(expected));
        m_rows.reserve(expected);
    }

    // The key's row, and whether it was just made.
    std::pair<Row &, bool> at(const QString &key)
    {
        const size_t hash = qHash(key, m_seed);
        const size_t mask = size_t(m_slots.size()) - 1;
        // Linear probing. An empty slot ends the search, and since at most half the slots are
        // taken there is one to find.
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[qsizetype(i)];
            if (slot.row < 0) {
                // Tested only when a row is to be added. With 16 slots the ninth row needs 18, so
                // the index grows to 32 and the search starts again, because the slots have moved.
                if (2 * (m_rows.size() + 1) > m_slots.size()) {
                    grow();
                    return at(key);
                }
                slot = Slot{key, hash, m_rows.size()};
                // The append may move every row, so a reference returned earlier is good only
                // until the next new key.
                m_rows.append(Row{});
                return {m_rows.last(), true};
            }
            // Comparing the stored hash first avoids reading the text of most other keys in the
            // run.
            if (slot.hash == hash && sameText(slot.key, key))
                return {m_rows[slot.row], false};
        }
    }

    QList<Row> &rows() { return m_rows; }

private:
    struct Slot
    {
        QString key;
        size_t hash = 0;
        qsizetype row = -1;
    };

    // A power of two, at most half full.
    static qsizetype capacityFor(qsizetype rows)
    {
        qsizetype capacity = 16;
        // 64 expected rows give 128 slots, and 3 rows still give the minimum of 16.
        while (capacity < 2 * rows)
            capacity *= 2;
        return capacity;
    }

    // Rebuilds the index alone: the rows and their numbers stay as they are, and the hashes kept
    // in the slots spare hashing the keys again.
    void grow()
    {
        const QList<Slot> old = std::exchange(m_slots, QList<Slot>(2 * m_slots.size()));
        const size_t mask = size_t(m_slots.size()) - 1;
        for (const Slot &slot : old) {
            if (slot.row < 0)
                continue;
            // The old keys are already distinct, so the first empty slot will do and no text is
            // compared.
            size_t i = slot.hash & mask;
            while (m_slots[qsizetype(i)].row >= 0)
                i = (i + 1) & mask;
            m_slots[qsizetype(i)] = slot;
        }
    }

    // Seeded as QHash is, so that no chosen set of keys can pile up in one run of slots.
    const size_t m_seed = QHashSeed::globalSeed();
    QList<Slot> m_slots;
    QList<Row> m_rows;
};

// Largest first; equal values keep their order of first meeting. The rows are ordered through
// their values and places, then moved once each.
template<typename Row, typename Value>
QList<Row> rankedBy(QList<Row> rows, Value value)
{
    using Key = std::pair<decltype(value(rows.first())), qsizetype>;
    std::vector<Key> order;
    order.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        order.emplace_back(value(rows[i]), i);
    // The place breaks ties, which gives std::sort a fixed result: values 3, 5, 3 at places 0, 1,
    // 2 come out as places 1, 0, 2.
    std::sort(order.begin(), order.end(), [](const Key &a, const Key &b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    QList<Row> ranked;
    ranked.reserve(rows.size());
    // Each place occurs once in `order`, so no row is moved from twice.
    for (const Key &key : order)
        ranked.append(std::move(rows[key.second]));
    return ranked;
}

// A comparison the compiler unrolls for a literal, where QString's own goes through a library
// call: it runs several times per row.
template<std::size_t N>
bool is(QStringView text, const char16_t (&literal)[N])
{
    // N includes the literal's closing zero: u"pickup" has N = 7 and six units are compared.
    return text.size() == qsizetype(N - 1) && std::memcmp(text.data(), literal, (N - 1) * sizeof(char16_t)) == 0;
}

// An appointment with status `other` counts in the total and in its month, but in none of the
// three status counts.
enum class Status { completed, cancelled, upcoming, other };

Status statusOf(const AppointmentModel &appointment)
{
    if (is(appointment.status, u"completed"))
        return Status::completed;
    if (is(appointment.status, u"cancelled"))
        return Status::cancelled;
    if (is(appointment.status, u"upcoming"))
        return Status::upcoming;
    return Status::other;
}

bool isClient(const AppointmentModel &appointment)
{
    // An appointment booked without an account has "walk-in", or no identifier at all when
    // no number was given: neither names one person.
    return !appointment.clientId.isEmpty() && !is(appointment.clientId, u"walk-in");
}

// The places of the appointments, newest first; equal times keep their order.
std::vector<qsizetype> newestFirst(const QList<AppointmentModel> &appointments)
{
    // Sorting small pairs of time and place leaves the appointments themselves unmoved and
    // uncopied.
    std::vector<std::pair<cloud::Timestamp, qsizetype>> keys;
    keys.reserve(size_t(appointments.size()));
    for (qsizetype i = 0; i < appointments.size(); ++i)
        keys.emplace_back(appointments[i].dateTime, i);
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        return b.first < a.first || (a.first == b.first && a.second < b.second);
    });
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
}

// A pending order is only counted. Delivered and confirmed orders alone reach the revenue, the
// delivery methods and the products.
StatisticsFigures::Shop shopFigures(const QList<OrderModel> &orders)
{
    StatisticsFigures::Shop shop;
    KeyedRows<StatisticsFigures::ProductRow> products(256);
    for (const OrderModel &order : orders) {
        if (is(order.status, u"pending"))
            ++shop.pendingCount;
        if (!is(order.status, u"delivered") && !is(order.status, u"confirmed"))
            continue;
        ++shop.soldCount;
        shop.revenue += order.totalPrice + order.deliveryFee;
        if (is(order.deliveryMethod, u"pickup"))
            ++shop.pickupCount;
        else if (is(order.deliveryMethod, u"delivery"))
            ++shop.deliveryCount;
        for (const OrderItem &item : order.items) {
            // Items are grouped by name, so two products with the same name share a row. The
            // pair's first member is a reference, so the changes below reach the stored row.
            auto [product, isNew] = products.at(item.name);
            if (isNew)
                product.name = item.name;
            product.quantity += item.quantity;
            // Delivery fees are left out here, so the product rows need not add up to the shop's
            // revenue.
            product.revenue += item.price * double(item.quantity);
        }
    }
    shop.topProducts =
        rankedBy(std::move(products.rows()), [](const StatisticsFigures::ProductRow &row) { return row.quantity; });
    return shop;
}

} // namespace

struct StatisticsTally::Counts
{
    // Stepping back from the whole date handles January, whose previous month is December of the
    // year before; on 31 March it gives the last day of February.
    explicit Counts(const QDate &today)
        : thisMonth(MonthRange::of(today.year(), today.month())),
          previousMonth(MonthRange::of(today.addMonths(-1).year(), today.addMonths(-1).month()))
    {}

    const MonthRange thisMonth;
    const MonthRange previousMonth;
    StatisticsFigures figures;
    KeyedRows<StatisticsFigures::ServiceRow> services{64};
    KeyedRows<StatisticsFigures::ClientRow> clients{256};
    KeyedRows<StatisticsFigures::MemberRow> members{32};
};

StatisticsTally::StatisticsTally(const QDate &today) : m_counts(std::make_unique<Counts>(today)) {}
// Defaulted where Counts is complete, because unique_ptr needs the full type to destroy it. A
// tally that was moved from has no counts and must not be added to.
StatisticsTally::StatisticsTally(StatisticsTally &&) noexcept = default;
StatisticsTally &StatisticsTally::operator=(StatisticsTally &&) noexcept = default;
StatisticsTally::~StatisticsTally() = default;

void StatisticsTally::add(const AppointmentModel &appointment)
{
    StatisticsFigures &figures = m_counts->figures;
    ++figures.totalAppointments;
    const Status status = statusOf(appointment);
    const bool completed = status == Status::completed;
    if (completed)
        ++figures.completedCount;
    else if (status == Status::cancelled)
        ++figures.cancelledCount;
    else if (status == Status::upcoming)
        ++figures.upcomingCount;

    // Stays null for an appointment outside both months, which still counts in the period's
    // totals.
    StatisticsFigures::Month *month = nullptr;
    if (m_counts->thisMonth.contains(appointment.dateTime))
        month = &figures.thisMonth;
    else if (m_counts->previousMonth.contains(appointment.dateTime))
        month = &figures.previousMonth;
    if (month) {
        ++month->count;
        if (completed)
            month->revenue += appointment.price;
    }
    // Below this point only completed appointments count: a cancelled or upcoming one makes no
    // service, client or member row.
    if (!completed)
        return;

    figures.totalRevenue += appointment.price;

    auto [service, newService] = m_counts->services.at(appointment.serviceName);
    if (newService)
        service.name = appointment.serviceName;
    ++service.count;
    service.revenue += appointment.price;

    if (isClient(appointment)) {
        auto [client, newClient] = m_counts->clients.at(appointment.clientId);
        if (newClient) {
            client.clientId = appointment.clientId;
            // Set from the first appointment met, then lowered by any earlier one.
            client.firstVisit = appointment.dateTime;
        } else if (appointment.dateTime < client.firstVisit) {
            client.firstVisit = appointment.dateTime;
        }
        client.spent += appointment.price;
        ++client.visits;
        // Newest first: the last one met is the oldest.
        if (appointment.clientName && !appointment.clientName->isEmpty())
            client.name = appointment.clientName;
    }

    // Appointments without a member's name are in totalRevenue but in no row here, so these rows
    // may sum to less.
    if (appointment.assignedMemberName && !appointment.assignedMemberName->isEmpty()) {
        auto [member, newMember] = m_counts->members.at(*appointment.assignedMemberName);
        if (newMember)
            member.name = *appointment.assignedMemberName;
        member.revenue += appointment.price;
        ++member.count;
    }
}

// Needs an rvalue because it moves the figures and the rows out, which leaves the tally unfit for
// further counting.
StatisticsFigures StatisticsTally::figures(const QList<OrderModel> &orders, const std::optional<SalonModel> &salon) &&
{
    using ClientRow = StatisticsFigures::ClientRow;
    StatisticsFigures figures = std::move(m_counts->figures);
    if (salon) {
        figures.currency = salon->currency;
        figures.reviews = StatisticsFigures::Reviews{salon->rating, salon->reviewCount};
    }
    // Only completed appointments divide the revenue; with none the average is 0 instead of a
    // division by zero.
    figures.averageTicket = figures.completedCount > 0 ? figures.totalRevenue / double(figures.completedCount) : 0.0;
    // From 200 to 300 the change is (300 - 200) / 200 * 100 = 50. A previous month of 0 would
    // divide by zero, so `change` stays empty.
    if (figures.previousMonth.revenue != 0.0) {
        figures.change = StatisticsFigures::Change{(figures.thisMonth.revenue - figures.previousMonth.revenue)
                                                   / figures.previousMonth.revenue * 100.0};
    }

    figures.popularServices = rankedBy(std::move(m_counts->services.rows()),
                                       [](const StatisticsFigures::ServiceRow &row) { return row.count; });

    QList<ClientRow> &clientRows = m_counts->clients.rows();
    // Takes copies, since one client may appear among the recurring, the new and the top clients
    // at once.
    QList<ClientRow> recurring;
    for (const ClientRow &client : std::as_const(clientRows)) {
        if (client.visits >= 2)
            recurring.append(client);
        if (m_counts->thisMonth.contains(client.firstVisit))
            figures.newClients.append(client);
    }
    figures.recurringCount = recurring.size();
    figures.recurringClients = rankedBy(std::move(recurring), [](const ClientRow &row) { return row.visits; });
    // Read before `clientRows` is moved into the ranking below.
    const qsizetype clientCount = clientRows.size();
    // With 3 recurring clients out of 8 the share is 37.5, which llround takes to 38.
    figures.recurringShare =
        clientCount > 0 ? std::llround(double(figures.recurringCount) * 100.0 / double(clientCount)) : 0;
    figures.topClients = rankedBy(std::move(clientRows), [](const ClientRow &row) { return row.spent; });

    figures.salesByEmployee = rankedBy(std::move(m_counts->members.rows()),
                                       [](const StatisticsFigures::MemberRow &row) { return row.revenue; });
    if (!orders.isEmpty())
        figures.shop = shopFigures(orders);
    return figures;
}

QString StatisticsFigures::Change::text() const
{
    // A negative percent brings its own minus sign from the formatter, so only the plus is added
    // here.
    return (isRising() ? QStringLiteral("+") : QString()) + fixedHalfAwayFromZero(percent, 0) + QLatin1Char('%');
}

QString StatisticsFigures::Reviews::ratingText() const
{
    // A rating of 4.25 is an exact half in binary and gives "4.3".
    return fixedHalfAwayFromZero(rating, 1);
}

StatisticsFigures StatisticsFigures::compute(const QList<AppointmentModel> &appointments,
                                             const QList<OrderModel> &orders, const std::optional<SalonModel> &salon,
                                             const QDate &today)
{
    StatisticsTally tally(today);
    // Walks sorted places, so the caller's list keeps its order.
    for (const qsizetype place : newestFirst(appointments))
        tally.add(appointments[place]);
    // The cast to an rvalue selects the consuming `figures`; the tally is not used again.
    return std::move(tally).figures(orders, salon);
}
