#pragma once

#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QList>

// The members listed for one service of the salon, one per name of its assignedMembers, in the
// order the automatic assignment tries them (the names memberPriority ranks first, then the
// others in the order of assignedMembers). A row carries the identifier of the team member of
// that name, if any, so that an entry the services page wrote ranks it too.
QList<TeamMemberModel> memberPriorityRows(const cloud::ValueMap &service, const QList<TeamMemberModel> &team);
