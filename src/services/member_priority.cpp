/*
 * Interprets and edits a service's priority list of members. The matching rule in names serves
 * position, ranked and moved alike, so an entry means the same member when it is read, sorted by
 * or rewritten.
 */
#include "services/member_priority.h"

#include "services/service_entry.h"

#include <algorithm>

namespace {

bool names(const QString &entry, const TeamMemberModel &member)
{
    // Without the empty check, a blank entry would match a member whose name is blank.
    return !entry.isEmpty() && (entry == member.id || entry == member.name);
}

} // namespace

QStringList MemberPriority::of(const cloud::ValueMap &service)
{
    return ServiceEntry::memberPriority(service);
}

qsizetype MemberPriority::position(const QStringList &priority, const TeamMemberModel &member)
{
    const auto found = std::find_if(priority.cbegin(), priority.cend(),
                                    [&member](const QString &entry) { return names(entry, member); });
    return found == priority.cend() ? -1 : found - priority.cbegin();
}

QList<TeamMemberModel> MemberPriority::ranked(const QStringList &priority, QList<TeamMemberModel> members)
{
    const auto rank = [&priority](const TeamMemberModel &member) {
        const qsizetype found = position(priority, member);
        // An unlisted member ranks just past the last entry, and the stable sort keeps such
        // members in their given order.
        return found < 0 ? priority.size() : found;
    };
    std::stable_sort(members.begin(), members.end(),
                     [&rank](const TeamMemberModel &a, const TeamMemberModel &b) { return rank(a) < rank(b); });
    return members;
}

std::optional<QStringList> MemberPriority::moved(const QStringList &priority, const QList<TeamMemberModel> &shown,
                                                 qsizetype index, int step, Form form)
{
    const qsizetype target = index + step;
    if (index < 0 || index >= shown.size() || target < 0 || target >= shown.size())
        return std::nullopt;
    QList<TeamMemberModel> order = shown;
    order.swapItemsAt(index, target);
    const auto written = [form](const TeamMemberModel &member) {
        return form == Form::Identifier ? member.id : member.name;
    };
    // Walks the old list and refills the slots that name a shown member. With priority x, a, b and
    // shown a, b, c, moving index 1 by +1 gives the order a, c, b: x stays, the slots of a and b
    // take a and c, and b is appended.
    QStringList result;
    qsizetype next = 0;
    for (const QString &entry : priority) {
        const bool namesShown = std::any_of(shown.cbegin(), shown.cend(),
                                            [&entry](const TeamMemberModel &member) { return names(entry, member); });
        if (!namesShown)
            result.append(entry);
        else if (next < order.size())
            result.append(written(order.at(next++)));
    }
    for (; next < order.size(); ++next)
        result.append(written(order.at(next)));
    return result;
}
