#include "providers/team_providers.h"

#include "providers/owner_providers.h"
#include "providers/single_value_stream.h"

#include "services/database_service.h"

namespace {

const DatabaseService &db()
{
    static const DatabaseService service;
    return service;
}

} // namespace

namespace providers_detail {

Stream<QList<TeamMemberModel>> buildOwnerTeam(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream(QList<TeamMemberModel>());
    return db().getTeamMembers(salon->id);
}

} // namespace providers_detail
