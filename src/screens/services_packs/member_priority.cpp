/*
 * Works out which members perform a service and in what order, and rewrites that order when one of
 * them moves. rankedMembers gives the list a card shows; moved takes that same list back with an
 * index into it. Nothing is changed in place: moved returns a new list of services for the caller
 * to store.
 */
#include "screens/services_packs/member_priority.h"

#include "models/document_reader.h"
#include "models/embedded_entry.h"
#include "services/salon_lists.h"

#include <algorithm>

QList<TeamMemberModel> MemberPriority::rankedMembers(const cloud::ValueMap &service, const QList<TeamMemberModel> &team)
{
    const EmbeddedEntry entry(service);
    const QString name = entry.serviceName();
    const QStringList priority = entry.texts(QStringLiteral("memberPriority"));
    QList<TeamMemberModel> members;
    for (const TeamMemberModel &member : team) {
        if (member.isActive && member.assignedServiceNames.contains(name))
            members.append(member);
    }
    // Members missing from the priority share the rank one past its end. With priority [b, a] and
    // team a, c, b the ranks are 1, 2 and 0, which gives b, a, c.
    const auto rank = [&priority](const TeamMemberModel &member) {
        const qsizetype position = priority.indexOf(member.id);
        return position < 0 ? priority.size() : position;
    };
    // The sort must be stable, since equal ranks have to keep the team's order.
    std::stable_sort(members.begin(), members.end(),
                     [&rank](const TeamMemberModel &a, const TeamMemberModel &b) { return rank(a) < rank(b); });
    return members;
}

std::optional<QList<cloud::ValueMap>> MemberPriority::moved(const QList<cloud::ValueMap> &services,
                                                            qsizetype servicePosition,
                                                            const QList<TeamMemberModel> &members, qsizetype index,
                                                            int step)
{
    // For the first member a step of -1 gives target -1, which the check below turns into no
    // result.
    const qsizetype target = index + step;
    if (index < 0 || index >= members.size() || target < 0 || target >= members.size() || servicePosition < 0
        || servicePosition >= services.size())
        return std::nullopt;
    QList<TeamMemberModel> reordered = members;
    reordered.swapItemsAt(index, target);
    // The whole card is written, so one move also ranks members who had no rank before, and
    // identifiers of members not on the card drop out of the priority.
    QStringList identifiers;
    for (const TeamMemberModel &member : reordered)
        identifiers.append(member.id);
    const cloud::ValueMap entry = SalonLists::edited(
        services.at(servicePosition), cloud::ValueMap{{QStringLiteral("memberPriority"), toValueList(identifiers)}});
    return SalonLists::replaced(services, servicePosition, entry);
}
