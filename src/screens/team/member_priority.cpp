/*
 * Turns a service's assignedMembers into rows, one per distinct name, and leaves their order to
 * MemberPriority::ranked(). A missing or non-array field gives no rows to rank.
 */
#include "screens/team/member_priority.h"

#include "services/member_priority.h"

#include <algorithm>

QList<TeamMemberModel> memberPriorityRows(const cloud::ValueMap &service, const QList<TeamMemberModel> &team)
{
    QList<TeamMemberModel> rows;
    const cloud::Value *assigned = service.find(QStringLiteral("assignedMembers"));
    if (assigned && assigned->type() == cloud::Value::Type::Array) {
        for (const cloud::Value &element : assigned->toList()) {
            if (element.type() != cloud::Value::Type::String)
                continue;
            const QString name = element.toString();
            if (std::any_of(rows.cbegin(), rows.cend(),
                            [&name](const TeamMemberModel &row) { return row.name == name; }))
                continue;
            // The first team member with the name supplies the identifier.
            const auto member = std::find_if(team.cbegin(), team.cend(), [&name](const TeamMemberModel &candidate) {
                return candidate.name == name;
            });
            // Only the name and, if found, the identifier are filled; callers must not rely on the
            // other fields of a row.
            TeamMemberModel row;
            row.name = name;
            if (member != team.cend())
                row.id = member->id;
            rows.append(row);
        }
    }
    return MemberPriority::ranked(MemberPriority::of(service), rows);
}
