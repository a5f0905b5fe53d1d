#pragma once

#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QList>
#include <optional>

// The ranking of the members who perform a service, kept in the entry's `memberPriority` as
// member document identifiers, highest priority first.
class MemberPriority
{
public:
    // The active members whose assignedServiceNames hold the service's name: the ranked ones in
    // their rank, then the others in the team's order.
    static QList<TeamMemberModel> rankedMembers(const cloud::ValueMap &service, const QList<TeamMemberModel> &team);

    // The services after the member at `index` of the card `members` of the service at
    // `servicePosition` swapped places with its neighbour `step` (-1 up, +1 down): that entry's
    // `memberPriority` becomes the card's identifiers, every other entry is unchanged. Nothing
    // when the move leaves the card or the position is outside services.
    static std::optional<QList<cloud::ValueMap>> moved(const QList<cloud::ValueMap> &services,
                                                       qsizetype servicePosition, const QList<TeamMemberModel> &members,
                                                       qsizetype index, int step);
};
