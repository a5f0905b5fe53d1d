#pragma once

#include "providers/periods.h"

#include "models/appointment_model.h"
#include "models/client_summary_model.h"
#include "models/conversation_model.h"
#include "models/inventory_model.h"
#include "models/message_model.h"
#include "models/order_model.h"
#include "models/product_model.h"
#include "models/promotion_model.h"
#include "models/salon_model.h"
#include "platform/state/cells.h"
#include "platform/stream.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <optional>

// The signed-in owner's salon and its live lists. While there is no salon (no account, the
// salon not known yet, or an account without salon) every list is empty and every figure 0.

namespace providers_detail {
Stream<std::optional<SalonModel>> buildOwnerSalon(state::Ref &ref);
Stream<QList<AppointmentModel>> buildOwnerAppointmentsRange(state::Ref &ref);
QDateTime buildAgendaSelectedDate(state::Ref &ref);
Stream<QList<AppointmentModel>> buildAgendaDayAppointments(state::Ref &ref);
Stream<QList<AppointmentModel>> buildOwnerHomeAppointments(state::Ref &ref);
QCoro::Task<qint64> buildOwnerCurrentMonthCompletedCount(state::Ref &ref);
QCoro::Task<double> buildOwnerCurrentMonthRevenue(state::Ref &ref);
Stream<QList<AppointmentModel>> buildOwnerStatisticsAppointments(state::Ref &ref);
Stream<QList<PromotionModel>> buildOwnerPromotions(state::Ref &ref);
Stream<QList<ProductModel>> buildOwnerProducts(state::Ref &ref);
Stream<QList<InventoryModel>> buildOwnerInventory(state::Ref &ref);
std::optional<QDateTime> buildOwnerOrdersCutoff(state::Ref &ref);
Stream<QList<OrderModel>> buildOwnerOrders(state::Ref &ref);
Stream<QList<ConversationModel>> buildOwnerConversations(state::Ref &ref);
Stream<QList<MessageModel>> buildConversationMessages(state::Ref &ref, const QString &conversationId);
Stream<QList<ClientSummaryModel>> buildOwnerClientSummaries(state::Ref &ref);
} // namespace providers_detail

// The salon whose ownerId is the signed-in account; nothing while no account is signed in.
inline const state::StreamProvider<std::optional<SalonModel>> ownerSalonProvider{&providers_detail::buildOwnerSalon};

// The salon as a deriving cell reads it; nothing while there is none. Raises the salon's
// failure when it never had a value.
std::optional<SalonModel> watchSalon(state::Ref &ref);

inline const state::StateProvider<AppointmentsPeriod> appointmentsPeriodProvider{
    [](state::Ref &) { return AppointmentsPeriod::lastWeek; }};

inline const state::StreamProvider<QList<AppointmentModel>> ownerAppointmentsRangeProvider{
    &providers_detail::buildOwnerAppointmentsRange};

// The agenda's day, the computer's current date and time when first watched; both agenda
// cells are dropped when the agenda stops watching them.
inline const state::StateProvider<QDateTime> agendaSelectedDateProvider{&providers_detail::buildAgendaSelectedDate,
                                                                        state::Disposal::AutoDispose};

inline const state::StreamProvider<QList<AppointmentModel>> agendaDayAppointmentsProvider{
    &providers_detail::buildAgendaDayAppointments, state::Disposal::AutoDispose};

// The dashboard's fifteen days around the salon's today.
inline const state::StreamProvider<QList<AppointmentModel>> ownerHomeAppointmentsProvider{
    &providers_detail::buildOwnerHomeAppointments};

// The salon's current month; fetched again only when the salon changes or on invalidation.
inline const state::FutureProvider<qint64> ownerCurrentMonthCompletedCountProvider{
    &providers_detail::buildOwnerCurrentMonthCompletedCount};
inline const state::FutureProvider<double> ownerCurrentMonthRevenueProvider{
    &providers_detail::buildOwnerCurrentMonthRevenue};

inline const state::StateProvider<StatisticsPeriod> statisticsPeriodProvider{
    [](state::Ref &) { return StatisticsPeriod::currentMonth; }};

inline const state::StreamProvider<QList<AppointmentModel>> ownerStatisticsAppointmentsProvider{
    &providers_detail::buildOwnerStatisticsAppointments};

inline const state::StreamProvider<QList<PromotionModel>> ownerPromotionsProvider{
    &providers_detail::buildOwnerPromotions};
inline const state::StreamProvider<QList<ProductModel>> ownerProductsProvider{&providers_detail::buildOwnerProducts};
inline const state::StreamProvider<QList<InventoryModel>> ownerInventoryProvider{
    &providers_detail::buildOwnerInventory};

// The oldest order listed: 14 days before the moment the cell is first read; nothing lists
// every order.
inline const state::StateProvider<std::optional<QDateTime>> ownerOrdersCutoffProvider{
    &providers_detail::buildOwnerOrdersCutoff};
inline const state::StreamProvider<QList<OrderModel>> ownerOrdersProvider{&providers_detail::buildOwnerOrders};

// The conversations whose ownerId is the salon's document identifier.
inline const state::StreamProvider<QList<ConversationModel>> ownerConversationsProvider{
    &providers_detail::buildOwnerConversations};

// The latest messages of one conversation, oldest first, whatever the salon. Each member
// stays open once watched, until the account signs out: then it closes its query and holds
// an empty list.
inline const state::Family<state::StreamProvider<QList<MessageModel>>, QString> conversationMessagesProvider =
    state::StreamProvider<QList<MessageModel>>::family<QString>(&providers_detail::buildConversationMessages);

inline const state::StateProvider<ClientsPeriod> clientsPeriodProvider{
    [](state::Ref &) { return ClientsPeriod::last6Months; }};
inline const state::StreamProvider<QList<ClientSummaryModel>> ownerClientSummariesProvider{
    &providers_detail::buildOwnerClientSummaries};
