/*
 * Works out which members perform a service and in what order, and applies a one-place move to
 * that order. Both methods rely on MemberPriority for the ordering; moved() puts the new order
 * under the service's memberPriority key and returns a new list, leaving the given one untouched.
 */
#include "screens/services_packs/service_members.h"

#include "models/document_reader.h"
#include "models/embedded_entry.h"
#include "services/member_priority.h"
#include "services/salon_lists.h"

QList<TeamMemberModel> ServiceMembers::ranked(const cloud::ValueMap &service, const QList<TeamMemberModel> &team)
{
    const QString name = EmbeddedEntry(service).serviceName();
    QList<TeamMemberModel> members;
    for (const TeamMemberModel &member : team) {
        if (member.isActive && member.assignedServiceNames.contains(name))
            members.append(member);
    }
    return MemberPriority::ranked(MemberPriority::of(service), members);
}

std::optional<QList<cloud::ValueMap>> ServiceMembers::moved(const QList<cloud::ValueMap> &services,
                                                            qsizetype servicePosition,
                                                            const QList<TeamMemberModel> &members, qsizetype index,
                                                            int step)
{
    if (servicePosition < 0 || servicePosition >= services.size())
        return std::nullopt;
    const cloud::ValueMap &service = services.at(servicePosition);
    // The move starts from the service's stored priority, but index counts within members, the
    // card as shown. The caller must therefore pass the same list it displayed, not the whole
    // team.
    const std::optional<QStringList> priority =
        MemberPriority::moved(MemberPriority::of(service), members, index, step, MemberPriority::Form::Identifier);
    if (!priority)
        return std::nullopt;
    const cloud::ValueMap entry =
        SalonLists::edited(service, cloud::ValueMap{{QStringLiteral("memberPriority"), toValueList(*priority)}});
    return SalonLists::replaced(services, servicePosition, entry);
}
