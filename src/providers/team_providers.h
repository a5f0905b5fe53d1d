#pragma once

#include "models/team_member_model.h"
#include "platform/state/cells.h"
#include "platform/stream.h"

#include <QList>

namespace providers_detail {
Stream<QList<TeamMemberModel>> buildOwnerTeam(state::Ref &ref);
}

// Every member of the salon's team, active or not, by name; empty while there is no salon.
inline const state::StreamProvider<QList<TeamMemberModel>> ownerTeamProvider{&providers_detail::buildOwnerTeam};
