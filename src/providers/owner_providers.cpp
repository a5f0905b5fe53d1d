/*
 * Builds the cells behind the owner's screens: the account gives the salon, and the salon together
 * with a chosen period or date gives each live query or monthly figure. Most builders follow one
 * pattern: read the salon through watchSalon, watch the other inputs, answer with an empty list or
 * 0 when there is no salon, and otherwise open a query for that salon's id. Conversation messages
 * are the exception, depending on the signed-in uid instead of the salon.
 */
#include "providers/owner_providers.h"

#include "providers/auth_providers.h"
#include "providers/shared_services.h"
#include "providers/single_value_stream.h"

#include "platform/clock.h"
#include "platform/stream_concat.h"
#include "services/database_service.h"
#include "services/message_service.h"
#include "utils/timezone_helper.h"

namespace {

// Fourteen days in seconds, 1,209,600; it is subtracted from the current instant, so the cutoff
// keeps the time of day instead of falling on a midnight.
constexpr qint64 OrdersCutoffSeconds = 14 * 24 * 60 * 60;

QDate salonToday(const SalonModel &salon)
{
    return TimezoneHelper::salonNow(salon.timezone).date();
}

Stream<QList<AppointmentModel>> appointmentsIn(const SalonModel &salon, const DateRange &range)
{
    return databaseService().streamSalonAppointmentsForRange(salon.id, range.start, range.end);
}

// Changes only when another account signs in or the account signs out, not on a token refresh.
std::optional<QString> buildSignedInUid(state::Ref &ref)
{
    // The outer optional is empty until the account stream has delivered, the inner one when it
    // delivered no account; both count as signed out here.
    const std::optional<std::optional<auth::User>> delivered = ref.watchValue(authStateProvider);
    if (!delivered || !*delivered)
        return std::nullopt;
    return (*delivered)->uid;
}

const state::Provider<std::optional<QString>> signedInUidProvider{&buildSignedInUid};

} // namespace

std::optional<SalonModel> watchSalon(state::Ref &ref)
{
    // Flattens two layers: no delivery yet and a delivery without a salon both become nullopt, so
    // builders need only one check. They cannot tell loading from having no salon.
    std::optional<std::optional<SalonModel>> current = ref.watchValue(ownerSalonProvider);
    if (!current)
        return std::nullopt;
    return std::move(*current);
}

namespace providers_detail {

Stream<std::optional<SalonModel>> buildOwnerSalon(state::Ref &ref)
{
    const std::optional<std::optional<auth::User>> delivered = ref.watchValue(authStateProvider);
    if (!delivered || !*delivered)
        return singleValueStream<std::optional<SalonModel>>(std::nullopt);
    return databaseService().getOwnerSalon((*delivered)->uid);
}

Stream<QList<AppointmentModel>> buildOwnerAppointmentsRange(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    // Watched before the salon check, so the period is a dependency of this cell even on a build
    // that returns the empty list.
    const AppointmentsPeriod period = ref.watch(appointmentsPeriodProvider);
    if (!salon)
        return singleValueStream(QList<AppointmentModel>());
    // Today is taken in the salon's time zone, which can be a different date from the computer's.
    return appointmentsIn(*salon, appointmentsPeriodRange(period, salonToday(*salon)));
}

QDateTime buildAgendaSelectedDate(state::Ref &)
{
    return Clock::now().toLocalTime();
}

Stream<QList<AppointmentModel>> buildAgendaDayAppointments(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    const QDateTime selected = ref.watch(agendaSelectedDateProvider);
    if (!salon)
        return singleValueStream(QList<AppointmentModel>());
    // The day comes from the selected date alone; the salon only supplies the id, not its time
    // zone.
    return appointmentsIn(*salon, agendaDayRange(selected));
}

// One live query a day, newest day first: a large salon's fortnight is then read a day at a
// time, never all in one turn of the event loop.
Stream<QList<AppointmentModel>> buildOwnerHomeAppointments(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream(QList<AppointmentModel>());
    // With a salon date of 10 June the window runs from 3 June 00:00 to 18 June 00:00. The loop
    // then opens fifteen queries, the first for 17 to 18 June and the last for 3 to 4 June.
    const DateRange window = homeWindowRange(salonToday(*salon));
    QList<Stream<QList<AppointmentModel>>> days;
    for (QDateTime end = window.end; end > window.start;) {
        // Stepping by calendar day keeps each bound at local midnight across a clock change, where
        // subtracting 24 hours would drift by an hour. The max keeps the last piece from reaching
        // before the window.
        const QDateTime start = std::max(window.start, end.addDays(-1));
        days.append(appointmentsIn(*salon, {start, end}));
        end = start;
    }
    return concatenated(days);
}

QCoro::Task<qint64> buildOwnerCurrentMonthCompletedCount(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        co_return 0;
    // Year and month both come from one reading of the salon's date, so they cannot disagree
    // around midnight at the turn of a year. All cell reads happen before the co_await, so the
    // dependencies are registered before the task first suspends.
    const QDate today = salonToday(*salon);
    const qint64 count = co_await databaseService().getMonthlyCompletedCount(salon->id, today.year(), today.month());
    co_return count;
}

QCoro::Task<double> buildOwnerCurrentMonthRevenue(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        co_return 0.0;
    const QDate today = salonToday(*salon);
    const double revenue = co_await databaseService().getMonthlyRevenue(salon->id, today.year(), today.month());
    co_return revenue;
}

Stream<QList<AppointmentModel>> buildOwnerStatisticsAppointments(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    const StatisticsPeriod period = ref.watch(statisticsPeriodProvider);
    if (!salon)
        return singleValueStream(QList<AppointmentModel>());
    // Passes the salon's full date and time; the range keeps only its calendar date.
    return appointmentsIn(*salon, resolveStatisticsRange(period, TimezoneHelper::salonNow(salon->timezone)));
}

Stream<QList<PromotionModel>> buildOwnerPromotions(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream(QList<PromotionModel>());
    return databaseService().getPromotions(salon->id);
}

Stream<QList<ProductModel>> buildOwnerProducts(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream(QList<ProductModel>());
    return databaseService().getProducts(salon->id);
}

Stream<QList<InventoryModel>> buildOwnerInventory(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream(QList<InventoryModel>());
    return databaseService().getInventory(salon->id);
}

std::optional<QDateTime> buildOwnerOrdersCutoff(state::Ref &)
{
    return Clock::now().addSecs(-OrdersCutoffSeconds);
}

Stream<QList<OrderModel>> buildOwnerOrders(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    // Watching the cutoff means that a new value set in its cell reopens the query with that
    // bound.
    const std::optional<QDateTime> cutoff = ref.watch(ownerOrdersCutoffProvider);
    if (!salon)
        return singleValueStream(QList<OrderModel>());
    return databaseService().getSalonOrders(salon->id, cutoff);
}

Stream<QList<ConversationModel>> buildOwnerConversations(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream(QList<ConversationModel>());
    return messageService().getOwnerConversations(salon->id);
}

// The uid is watched only as a signal and does not enter the query. Watching the whole account
// instead would tie the open query to token refreshes as well.
Stream<QList<MessageModel>> buildConversationMessages(state::Ref &ref, const QString &conversationId)
{
    // Left open past sign-out, the query would go on reading the previous owner's messages.
    if (!ref.watch(signedInUidProvider))
        return singleValueStream(QList<MessageModel>());
    return messageService().getMessages(conversationId);
}

Stream<QList<ClientSummaryModel>> buildOwnerClientSummaries(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    const ClientsPeriod period = ref.watch(clientsPeriodProvider);
    if (!salon)
        return singleValueStream(QList<ClientSummaryModel>());
    // Here today is the computer's local date, not the salon's as in the appointment ranges. The
    // start is nullopt when the period is all.
    return databaseService().streamClientSummaries(salon->id,
                                                   clientsPeriodStart(period, Clock::now().toLocalTime().date()));
}

} // namespace providers_detail
