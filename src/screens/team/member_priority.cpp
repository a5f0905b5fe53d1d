#include "screens/team/member_priority.h"

#include <QHash>

namespace {

QStringList texts(const cloud::ValueMap &service, const QString &key)
{
    QStringList result;
    const cloud::Value *list = service.find(key);
    if (!list || list->type() != cloud::Value::Type::Array)
        return result;
    for (const cloud::Value &element : list->toList()) {
        if (element.type() == cloud::Value::Type::String)
            result.append(element.toString());
    }
    return result;
}

} // namespace

QStringList memberPriorityRows(const cloud::ValueMap &service, const QList<TeamMemberModel> &team)
{
    const QStringList assigned = texts(service, QStringLiteral("assignedMembers"));
    QHash<QString, QString> nameOfId;
    for (const TeamMemberModel &member : team)
        nameOfId.insert(member.id, member.name);
    QStringList rows;
    for (const QString &entry : texts(service, QStringLiteral("memberPriority"))) {
        QString name = entry;
        if (!assigned.contains(name))
            name = nameOfId.value(entry);
        if (!name.isEmpty() && assigned.contains(name) && !rows.contains(name))
            rows.append(name);
    }
    for (const QString &name : assigned) {
        if (!rows.contains(name))
            rows.append(name);
    }
    return rows;
}

std::optional<QStringList> movedRows(const QStringList &rows, int index, int step)
{
    const int target = index + step;
    if (index < 0 || index >= rows.size() || target < 0 || target >= rows.size())
        return std::nullopt;
    QStringList moved = rows;
    moved.swapItemsAt(index, target);
    return moved;
}
