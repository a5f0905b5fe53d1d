#include "utils/statistics_figures.h"

#include "utils/fixed_point.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QString kCompleted = QStringLiteral("completed");
const QString kCancelled = QStringLiteral("cancelled");
const QString kUpcoming = QStringLiteral("upcoming");
const QString kWalkIn = QStringLiteral("walk-in");
const QString kDelivered = QStringLiteral("delivered");
const QString kConfirmed = QStringLiteral("confirmed");
const QString kPending = QStringLiteral("pending");
const QString kPickup = QStringLiteral("pickup");
const QString kDelivery = QStringLiteral("delivery");

// Stored appointment times carry the salon's wall clock in UTC fields, so a month of that
// clock is a range of UTC seconds.
struct MonthRange
{
    qint64 start = 0;
    qint64 end = 0;

    static MonthRange of(int year, int month)
    {
        const QDate first(year, month, 1);
        const QDate next = first.addMonths(1);
        return {QDateTime(first, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch(),
                QDateTime(next, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch()};
    }

    bool contains(const cloud::Timestamp &at) const { return at.seconds >= start && at.seconds < end; }
};

// Rows kept in the order their keys were first met.
template<typename Row>
class KeyedRows
{
public:
    explicit KeyedRows(qsizetype expected) { m_index.reserve(expected); }

    // The key's row, and whether it was just made.
    std::pair<Row &, bool> at(const QString &key)
    {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd())
            return {m_rows[*found], false};
        m_index.insert(key, m_rows.size());
        m_rows.append(Row{});
        return {m_rows.last(), true};
    }

    const QList<Row> &rows() const { return m_rows; }

private:
    QHash<QString, qsizetype> m_index;
    QList<Row> m_rows;
};

// Largest first; equal values keep their order of first meeting.
template<typename Row, typename Value>
QList<Row> rankedBy(QList<Row> rows, Value value)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) { return value(a) > value(b); });
    return rows;
}

bool isClient(const AppointmentModel &appointment)
{
    // An appointment booked without an account has "walk-in", or no identifier at all when
    // no number was given: neither names one person.
    return !appointment.clientId.isEmpty() && appointment.clientId != kWalkIn;
}

void addAppointmentFigures(StatisticsFigures &figures, const QList<AppointmentModel> &appointments, const QDate &today)
{
    const MonthRange thisMonth = MonthRange::of(today.year(), today.month());
    const QDate previous = today.addMonths(-1);
    const MonthRange previousMonth = MonthRange::of(previous.year(), previous.month());

    KeyedRows<StatisticsFigures::ServiceRow> services(64);
    KeyedRows<StatisticsFigures::ClientRow> clients(appointments.size() / 4);
    KeyedRows<StatisticsFigures::MemberRow> members(32);

    figures.totalAppointments = appointments.size();
    for (const AppointmentModel &appointment : appointments) {
        const bool completed = appointment.status == kCompleted;
        if (completed)
            ++figures.completedCount;
        else if (appointment.status == kCancelled)
            ++figures.cancelledCount;
        else if (appointment.status == kUpcoming)
            ++figures.upcomingCount;

        StatisticsFigures::Month *month = nullptr;
        if (thisMonth.contains(appointment.dateTime))
            month = &figures.thisMonth;
        else if (previousMonth.contains(appointment.dateTime))
            month = &figures.previousMonth;
        if (month) {
            ++month->count;
            if (completed)
                month->revenue += appointment.price;
        }
        if (!completed)
            continue;

        figures.totalRevenue += appointment.price;

        auto [service, newService] = services.at(appointment.serviceName);
        if (newService)
            service.name = appointment.serviceName;
        ++service.count;
        service.revenue += appointment.price;

        if (isClient(appointment)) {
            auto [client, newClient] = clients.at(appointment.clientId);
            if (newClient) {
                client.clientId = appointment.clientId;
                client.firstVisit = appointment.dateTime;
            } else if (appointment.dateTime < client.firstVisit) {
                client.firstVisit = appointment.dateTime;
            }
            client.spent += appointment.price;
            ++client.visits;
            if (appointment.clientName && !appointment.clientName->isEmpty())
                client.name = appointment.clientName;
        }

        if (appointment.assignedMemberName && !appointment.assignedMemberName->isEmpty()) {
            auto [member, newMember] = members.at(*appointment.assignedMemberName);
            if (newMember)
                member.name = *appointment.assignedMemberName;
            member.revenue += appointment.price;
            ++member.count;
        }
    }

    figures.averageTicket = figures.completedCount > 0 ? figures.totalRevenue / double(figures.completedCount) : 0.0;
    if (figures.previousMonth.revenue != 0.0) {
        figures.change = StatisticsFigures::Change{(figures.thisMonth.revenue - figures.previousMonth.revenue)
                                                   / figures.previousMonth.revenue * 100.0};
    }

    using ClientRow = StatisticsFigures::ClientRow;
    figures.popularServices =
        rankedBy(services.rows(), [](const StatisticsFigures::ServiceRow &row) { return row.count; });
    figures.topClients = rankedBy(clients.rows(), [](const ClientRow &row) { return row.spent; });

    QList<ClientRow> recurring;
    for (const ClientRow &client : clients.rows()) {
        if (client.visits >= 2)
            recurring.append(client);
        if (thisMonth.contains(client.firstVisit))
            figures.newClients.append(client);
    }
    figures.recurringCount = recurring.size();
    figures.recurringClients = rankedBy(std::move(recurring), [](const ClientRow &row) { return row.visits; });
    const qsizetype clientCount = clients.rows().size();
    figures.recurringShare =
        clientCount > 0 ? std::llround(double(figures.recurringCount) * 100.0 / double(clientCount)) : 0;

    figures.salesByEmployee =
        rankedBy(members.rows(), [](const StatisticsFigures::MemberRow &row) { return row.revenue; });
}

StatisticsFigures::Shop shopFigures(const QList<OrderModel> &orders)
{
    StatisticsFigures::Shop shop;
    KeyedRows<StatisticsFigures::ProductRow> products(256);
    for (const OrderModel &order : orders) {
        if (order.status == kPending)
            ++shop.pendingCount;
        if (order.status != kDelivered && order.status != kConfirmed)
            continue;
        ++shop.soldCount;
        shop.revenue += order.totalPrice + order.deliveryFee;
        if (order.deliveryMethod == kPickup)
            ++shop.pickupCount;
        else if (order.deliveryMethod == kDelivery)
            ++shop.deliveryCount;
        for (const OrderItem &item : order.items) {
            auto [product, isNew] = products.at(item.name);
            if (isNew)
                product.name = item.name;
            product.quantity += item.quantity;
            product.revenue += item.price * double(item.quantity);
        }
    }
    shop.topProducts = rankedBy(products.rows(), [](const StatisticsFigures::ProductRow &row) { return row.quantity; });
    return shop;
}

} // namespace

QString StatisticsFigures::Change::text() const
{
    return (isRising() ? QStringLiteral("+") : QString()) + fixedHalfAwayFromZero(percent, 0) + QLatin1Char('%');
}

QString StatisticsFigures::Reviews::ratingText() const
{
    return fixedHalfAwayFromZero(rating, 1);
}

StatisticsFigures StatisticsFigures::compute(const QList<AppointmentModel> &appointments,
                                             const QList<OrderModel> &orders, const std::optional<SalonModel> &salon,
                                             const QDate &today)
{
    StatisticsFigures figures;
    if (salon) {
        figures.currency = salon->currency;
        figures.reviews = Reviews{salon->rating, salon->reviewCount};
    }
    addAppointmentFigures(figures, appointments, today);
    if (!orders.isEmpty())
        figures.shop = shopFigures(orders);
    return figures;
}
