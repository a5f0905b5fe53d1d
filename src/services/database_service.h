#pragma once

#include "models/appointment_model.h"
#include "models/charge_model.h"
#include "models/client_summary_model.h"
#include "models/inventory_model.h"
#include "models/order_model.h"
#include "models/product_model.h"
#include "models/promotion_model.h"
#include "models/review_reward_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "platform/cloud/database.h"
#include "platform/stream.h"
#include "services/private_contact_merge.h"
#include "services/salon_list_edit.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The gateway of the pages and cells to the salon's documents. It holds only its database
// handle, so any number of instances may exist; the two caches are shared by all of them.
//
// Operations take their arguments by value: a caller may drop a temporary service while
// the returned task is still running.
using SalonEdit = std::function<void(SalonModel &)>;

class DatabaseService
{
public:
    // On the application's default database.
    DatabaseService();
    explicit DatabaseService(cloud::Database database);

    // Salon and team
    Stream<std::optional<SalonModel>> getOwnerSalon(const QString &ownerId) const;
    QCoro::Task<void> updateSalonField(QString salonId, QString field, cloud::Value value) const;
    QCoro::Task<void> updateSalonFields(QString salonId, cloud::ValueMap fields) const;
    // Changes the stored services list (and the categories derived from it) in a transaction:
    // edit works on the list as stored now, so that a concurrent edit of another entry is kept.
    QCoro::Task<ListChange> editServices(QString salonId, ListEdit edit) const;
    // The same for the stored packs.
    QCoro::Task<ListChange> editPacks(QString salonId, ListEdit edit) const;
    // Applies edit to the salon as stored now and writes, in a transaction, only the owner's
    // keys that it changed (the categories following the services): what another writer stored
    // since the page read the salon is kept. Gives the salon as saved; fails with not-found when
    // the salon is gone. edit may run more than once.
    QCoro::Task<SalonModel> saveSalon(QString salonId, SalonEdit edit) const;
    // The salon's packs as stored now, read once; none when the key is absent.
    QCoro::Task<QList<cloud::ValueMap>> getServicePacks(QString salonId) const;
    // Sets memberPriority of the entry at serviceIndex of the stored services, every other entry
    // kept as stored; fails with failed-precondition when that entry is no longer the named one.
    QCoro::Task<void> setServiceMemberPriority(QString salonId, qsizetype serviceIndex, QString serviceName,
                                               QStringList priority) const;
    Stream<QList<TeamMemberModel>> getTeamMembers(const QString &salonId) const;
    // One read of the active members (a member stored without isActive is active), in the order
    // the database returns them.
    QCoro::Task<QList<TeamMemberModel>> getActiveTeamMembers(QString salonId) const;
    QCoro::Task<TeamMemberModel> addTeamMember(TeamMemberModel member) const;
    QCoro::Task<void> updateTeamMember(QString salonId, QString memberId, cloud::ValueMap fields) const;
    // Also takes the member out of every service's assignedMembers and memberPriority.
    QCoro::Task<void> deleteTeamMember(QString salonId, QString memberId) const;

    // Appointments; [start, end) bounds are instants
    // Of one status unless `status` is empty.
    Stream<QList<AppointmentModel>> streamSalonAppointmentsForRange(const QString &salonId, const QDateTime &start,
                                                                    const QDateTime &end,
                                                                    const QString &status = QString()) const;
    // Every result of the live query of the salon's appointments stamped as created within a day
    // of `now` either way (the clock of the device that books may be off by that much): what tells
    // a reader of a period that a booking may have changed it. Its records are not built, as the
    // reader reads its period again; an appointment stamped further ahead is no booking made now,
    // and there may be thousands of them.
    Stream<cloud::QuerySnapshot> streamSalonBookingsAround(const QString &salonId, const QDateTime &now) const;
    // One read of what streamSalonAppointmentsForRange lists first, newest first.
    QCoro::Task<QList<AppointmentModel>> getSalonAppointmentsForRange(
        QString salonId, QDateTime start, QDateTime end,
        PrivateContactMerge::Contacts contacts = PrivateContactMerge::Contacts::everyClient) const;
    // Counted by the store, no document read.
    QCoro::Task<qint64> countSalonAppointments(QString salonId, QDateTime start, QDateTime end,
                                               QString status = QString()) const;
    // One appointment with its client's contact merged in; nothing when it is gone.
    QCoro::Task<std::optional<AppointmentModel>> getAppointment(QString appointmentId) const;
    // The date's 24 hours in the stored base (UTC midnight on); cancelled ones left out.
    QCoro::Task<QList<AppointmentModel>> getSalonAppointmentsForDate(QString salonId, QDate date) const;
    // A new document identifier of `appointments`, for createAppointment.
    QString newAppointmentId() const;
    QCoro::Task<void> createAppointment(AppointmentModel appointment) const;
    // A booking: every appointment with its private contact in one batch, all or nothing. Fails
    // with invalid-argument, writing nothing, beyond one batch's writes.
    QCoro::Task<void> createAppointments(QList<AppointmentModel> appointments) const;
    QCoro::Task<void> updateAppointmentStatus(QString appointmentId, QString status) const;
    QCoro::Task<void> assignAppointment(QString appointmentId, QString memberId, QString memberName) const;
    QCoro::Task<qint64> getMonthlyCompletedCount(QString salonId, int year, int month) const;
    QCoro::Task<double> getMonthlyRevenue(QString salonId, int year, int month) const;
    QCoro::Task<std::optional<QString>> getClientPhone(QString clientId) const;
    // Forgets every cached client profile and contact; called at sign-out.
    static void clearUserCache();

    // Shop
    Stream<QList<ProductModel>> getProducts(const QString &salonId) const;
    QCoro::Task<QString> addProduct(ProductModel product) const;
    QCoro::Task<void> updateProduct(QString productId, cloud::ValueMap fields) const;
    QCoro::Task<void> deleteProduct(QString productId) const;
    Stream<QList<OrderModel>> getSalonOrders(const QString &salonId, const std::optional<QDateTime> &since = {}) const;
    // Moves stock when the order enters or leaves the statuses that hold it. fromStatus is the
    // status the owner saw ("pending" for none): when the stored one differs, nothing is written
    // and OrderChangedError tells the stored one. A missing order, or one already in `status`,
    // is left alone.
    QCoro::Task<void> updateOrderStatus(QString orderId, QString status, QString fromStatus) const;
    // Fails with failed-precondition when the order is gone or not delivered.
    QCoro::Task<void> markOrderReturned(QString orderId, QStringList returnedProductIds) const;

    // Stock and expenses
    Stream<QList<InventoryModel>> getInventory(const QString &salonId) const;
    QCoro::Task<void> addInventoryItem(InventoryModel item) const;
    QCoro::Task<void> updateInventoryItem(QString itemId, cloud::ValueMap fields) const;
    Stream<QList<ChargeModel>> getCharges(const QString &salonId, int month, int year) const;
    QCoro::Task<void> addCharge(ChargeModel charge) const;
    QCoro::Task<void> deleteCharge(QString chargeId) const;

    // Offers
    QCoro::Task<void> addPromotion(PromotionModel promotion) const;
    Stream<QList<PromotionModel>> getPromotions(const QString &salonId) const;
    QCoro::Task<void> togglePromotionActive(QString promotionId, bool isActive) const;
    QCoro::Task<void> deletePromotion(QString promotionId) const;
    QCoro::Task<void> setAiPromotionsActive(QString salonId, bool isActive) const;
    QCoro::Task<void> updateGoogleReviewReward(QString salonId, cloud::ValueMap reward) const;
    Stream<QList<ReviewRewardModel>> getPendingReviewRewards(const QString &salonId) const;

    // Clients, most recent visit first
    Stream<QList<ClientSummaryModel>> streamClientSummaries(const QString &salonId,
                                                            const std::optional<QDateTime> &since = {}) const;

private:
    QCoro::Task<ListChange> editList(QString salonId, SalonList list, ListEdit edit) const;

    cloud::Database m_database;
};
