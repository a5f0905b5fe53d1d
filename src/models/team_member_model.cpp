/*
 * Converts a team member between its stored key-value form and TeamMemberModel. Both entry points
 * pass a DocumentReader to read(), which checks types and fills in fallbacks; toMap() builds the
 * map to store. The nested map of unavailable slots needs extra work in both directions, because
 * it is keyed by day and each value is itself a list.
 */
#include "models/team_member_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

TeamMemberModel TeamMemberModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

TeamMemberModel TeamMemberModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("teamMembers/") + id, data), id);
}

TeamMemberModel TeamMemberModel::read(const DocumentReader &r, const QString &id)
{
    TeamMemberModel m;
    m.id = id;
    m.salonId = r.string(QStringLiteral("salonId"));
    m.name = r.string(QStringLiteral("name"));
    m.role = r.string(QStringLiteral("role"), QStringLiteral("member"));
    m.pinHash = r.string(QStringLiteral("pinHash"));
    m.phone = r.optionalString(QStringLiteral("phone"));
    m.isActive = r.boolean(QStringLiteral("isActive"), true);
    // Unlike a salon, a member without a creation time is still readable. The substitute is taken
    // anew at each read, until a write of toMap() stores one.
    m.createdAt = r.timestamp(QStringLiteral("createdAt"), cloud::Timestamp::now());
    m.unavailableDates = r.stringList(QStringLiteral("unavailableDates"));
    const QString slotsKey = QStringLiteral("unavailableSlots");
    // Qt defines `slots` as a macro unless QT_NO_KEYWORDS is set, so this variable name depends on
    // that setting.
    const ValueMap slots = r.map(slotsKey);
    if (!slots.isEmpty()) {
        // Each day's slots are read with the day as its own little document, so an error
        // names the day.
        const DocumentReader days(QStringLiteral("%1 (%2)").arg(r.origin(), slotsKey), slots);
        for (const auto &[day, value] : slots) {
            // The array check reports through r, so a bad value is named as a member of
            // unavailableSlots in the team member's own document; the strings inside the array are
            // then read through days.
            if (value.type() != Value::Type::Array)
                r.failElement(slotsKey, QStringLiteral("member \"%1\"").arg(day),
                              DocumentReader::describe(Value::Type::Array), value);
            m.unavailableSlots.insert(day, days.stringList(day));
        }
    }
    m.assignedServiceNames = r.stringList(QStringLiteral("assignedServiceNames"));
    m.photoUrl = r.optionalString(QStringLiteral("photoUrl"));
    return m;
}

// The id is not written, as it is the document's name. An unset phone is written as null, which
// clears a stored number even in a merged write.
ValueMap TeamMemberModel::toMap() const
{
    ValueMap slots;
    for (auto it = unavailableSlots.cbegin(); it != unavailableSlots.cend(); ++it)
        slots.insert(it.key(), toValueList(it.value()));
    ValueMap map{
        {QStringLiteral("salonId"), salonId},
        {QStringLiteral("name"), name},
        {QStringLiteral("role"), role},
        {QStringLiteral("pinHash"), pinHash},
        {QStringLiteral("phone"), phone ? Value(*phone) : Value()},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("createdAt"), toStoredPrecision(createdAt)},
        {QStringLiteral("unavailableDates"), toValueList(unavailableDates)},
        {QStringLiteral("unavailableSlots"), slots},
        {QStringLiteral("assignedServiceNames"), toValueList(assignedServiceNames)},
    };
    // Left out when unset, unlike phone: a merged write then leaves a stored photo address
    // untouched.
    if (photoUrl)
        map.insert(QStringLiteral("photoUrl"), *photoUrl);
    return map;
}
