/*
 * Feeds the checklist from the watched salon, promotions, products and team, and writes dismissals
 * to the salon's document.
 */
#include "providers/setup_tasks_provider.h"

#include "providers/owner_providers.h"
#include "providers/setup_checklist.h"
#include "providers/team_providers.h"

#include "platform/cloud/database.h"
#include "platform/cloud/field_value.h"
#include "services/document_id.h"

namespace {

const cloud::Database &db()
{
    static const cloud::Database database = cloud::Database::instance();
    return database;
}

// The union leaves the other dismissed keys in place and adds nothing when the key is already
// there.
cloud::ValueMap dismissalFields(SetupTaskKey key)
{
    return {{QStringLiteral("dismissedSetupTasks"), cloud::FieldValue::arrayUnion(cloud::ValueList{valueName(key)})}};
}

} // namespace

namespace providers_detail {

QList<SetupTask> buildSetupTasks(state::Ref &ref)
{
    // All four are watched before the salon is tested, so the dependencies are the same with or
    // without one. A list without a value counts as empty.
    const std::optional<SalonModel> salon = watchSalon(ref);
    const QList<PromotionModel> promotions = ref.watchValue(ownerPromotionsProvider).value_or(QList<PromotionModel>());
    const QList<ProductModel> products = ref.watchValue(ownerProductsProvider).value_or(QList<ProductModel>());
    const QList<TeamMemberModel> team = ref.watchValue(ownerTeamProvider).value_or(QList<TeamMemberModel>());
    if (!salon)
        return {};
    return setupChecklist(*salon, promotions, products, team);
}

} // namespace providers_detail

// The parameters are taken by value because the coroutine may outlive the caller's arguments.
QCoro::Task<void> dismissSetupTask(QString salonId, SetupTaskKey key)
{
    const cloud::ValueMap fields = dismissalFields(key);
    co_await db().doc(documentPath(QStringLiteral("salons"), salonId)).update(fields);
}
