#pragma once

#include "models/appointment_model.h"
#include "models/order_model.h"
#include "models/salon_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The statistics of a period, computed in full from the period's appointments (walked newest
// first, whatever their order in the list), the shop orders since the orders' cut-off and the
// salon. Ranked lists come sorted
// by their one value, largest first; rows with equal values keep the order in which their
// keys were first met.
struct StatisticsFigures
{
    struct ServiceRow
    {
        QString name;
        qint64 count = 0;
        double revenue = 0.0;
    };
    struct ClientRow
    {
        QString clientId;
        double spent = 0.0;
        qint64 visits = 0;
        // The name of the client's oldest completed appointment that carries one.
        std::optional<QString> name;
        cloud::Timestamp firstVisit;
    };
    struct MemberRow
    {
        QString name;
        double revenue = 0.0;
        qint64 count = 0;
    };
    struct ProductRow
    {
        QString name;
        qint64 quantity = 0;
        double revenue = 0.0;
    };
    struct Month
    {
        double revenue = 0.0; // completed appointments
        qint64 count = 0; // every status
    };
    // This month's revenue against the previous month's, in percent.
    struct Change
    {
        double percent = 0.0;

        bool isRising() const { return percent >= 0; }
        // "+50%", "-50%", "+0%", and "-0%" for a fall of less than half a percent.
        QString text() const;
    };
    struct Reviews
    {
        double rating = 0.0;
        qint64 count = 0;

        // With one decimal: "4.0".
        QString ratingText() const;
    };
    struct Shop
    {
        double revenue = 0.0; // total and delivery fee of the sold orders
        qint64 soldCount = 0;
        qint64 pendingCount = 0;
        qint64 pickupCount = 0;
        qint64 deliveryCount = 0;
        QList<ProductRow> topProducts;
    };

    QString currency = QStringLiteral("MAD");

    qint64 totalAppointments = 0;
    qint64 completedCount = 0;
    qint64 cancelledCount = 0;
    qint64 upcomingCount = 0;
    double totalRevenue = 0.0;
    double averageTicket = 0.0;

    Month thisMonth;
    Month previousMonth;
    // Nothing while the previous month earned exactly 0.
    std::optional<Change> change;

    QList<ServiceRow> popularServices;
    QList<ClientRow> topClients;
    QList<ClientRow> recurringClients; // at least two visits
    qint64 recurringCount = 0;
    // Whole percent of the clients who came back, every client counted on both sides.
    qint64 recurringShare = 0;
    // Clients whose first visit of the period falls in today's month, in the order first met.
    QList<ClientRow> newClients;
    QList<MemberRow> salesByEmployee;

    // Only with a salon.
    std::optional<Reviews> reviews;
    // Only when there is at least one order, of any status.
    std::optional<Shop> shop;

    // `today` is the computer's date: only its month and year count, against the stored
    // wall-clock months of the appointments.
    static StatisticsFigures compute(const QList<AppointmentModel> &appointments, const QList<OrderModel> &orders,
                                     const std::optional<SalonModel> &salon, const QDate &today);
};

// The same figures, the appointments added one at a time in newest-first order and not kept:
// a long period is counted a month at a time, as it is read.
class StatisticsTally
{
public:
    explicit StatisticsTally(const QDate &today);
    StatisticsTally(StatisticsTally &&) noexcept;
    StatisticsTally &operator=(StatisticsTally &&) noexcept;
    ~StatisticsTally();

    // Each appointment no newer than the one added before it.
    void add(const AppointmentModel &appointment);
    // Once, after the last appointment.
    StatisticsFigures figures(const QList<OrderModel> &orders, const std::optional<SalonModel> &salon) &&;

private:
    struct Counts;
    std::unique_ptr<Counts> m_counts;
};
