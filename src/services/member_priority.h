#pragma once

#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QList>
#include <QStringList>
#include <optional>

// The one reading of a service's `memberPriority`, highest priority first. An entry names a
// member by identifier or by name: the services page writes identifiers, the team page names,
// and the automatic assignment reads both the same way.
class MemberPriority
{
public:
    enum class Form { Identifier, Name };

    static QStringList of(const cloud::ValueMap &service);

    // The first entry that is the member's identifier or name; -1 when none is.
    static qsizetype position(const QStringList &priority, const TeamMemberModel &member);

    // The members the list names, in its order, then the others in their given order.
    static QList<TeamMemberModel> ranked(const QStringList &priority, QList<TeamMemberModel> members);

    // The list after the member at `index` of `shown` (members ranked by this list) swapped
    // places with its neighbour `step` (-1 up, +1 down). The entries that name a shown member
    // take the shown members in their new order, written in `form`; the members the list did not
    // name follow at its end; entries that name none of them stay where they were. Nothing when
    // the move leaves the list.
    static std::optional<QStringList> moved(const QStringList &priority, const QList<TeamMemberModel> &shown,
                                            qsizetype index, int step, Form form);
};
