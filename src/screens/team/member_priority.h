#pragma once

#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QList>
#include <QStringList>
#include <optional>

// The members listed for one service of the salon, in the order the automatic assignment tries
// them: the assigned names found in memberPriority first, in its order, then the other assigned
// names in the order of assignedMembers. A priority entry may be a member's name or, as the
// services page stores it, a member's identifier, which `team` turns into that member's name.
QStringList memberPriorityRows(const cloud::ValueMap &service, const QList<TeamMemberModel> &team);

// The rows with the one at `index` moved by `step` (-1 up, +1 down); nothing when it would
// leave the list.
std::optional<QStringList> movedRows(const QStringList &rows, int index, int step);
