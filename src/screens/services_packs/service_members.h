#pragma once

#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QList>
#include <optional>

// The members of a service on the priority tab, whose moves store member identifiers.
class ServiceMembers
{
public:
    // The active members whose assignedServiceNames hold the service's name, in the order the
    // automatic assignment tries them.
    static QList<TeamMemberModel> ranked(const cloud::ValueMap &service, const QList<TeamMemberModel> &team);

    // The services after the member at `index` of the card `members` of the service at
    // `servicePosition` swapped places with its neighbour `step` (-1 up, +1 down); every other
    // entry is unchanged. Nothing when the move leaves the card or the position is outside
    // services.
    static std::optional<QList<cloud::ValueMap>> moved(const QList<cloud::ValueMap> &services,
                                                       qsizetype servicePosition, const QList<TeamMemberModel> &members,
                                                       qsizetype index, int step);
};
