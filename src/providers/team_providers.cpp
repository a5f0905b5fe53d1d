/*
 * Streams the team of the watched salon, or one empty list while there is none, so that watchers
 * get a value instead of waiting.
 */
#include "providers/team_providers.h"

#include "providers/owner_providers.h"
#include "providers/shared_services.h"
#include "providers/single_value_stream.h"

#include "services/database_service.h"

namespace providers_detail {

Stream<QList<TeamMemberModel>> buildOwnerTeam(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream(QList<TeamMemberModel>());
    return databaseService().getTeamMembers(salon->id);
}

} // namespace providers_detail
