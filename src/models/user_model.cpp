/*
 * Builds a UserModel from a profile document, from a plain map or from fields decoded from the web
 * interface. The three entry points share read() and differ in one flag, which decides whether a
 * missing or mistyped createdAt is an error or is replaced by the current time. Nothing here
 * writes a profile back.
 */
#include "models/user_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::Value;

UserModel UserModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id(), true);
}

UserModel UserModel::fromMap(const QString &id, const cloud::ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("users/") + id, data), id, true);
}

UserModel UserModel::fromWebFields(const QString &id, const cloud::ValueMap &fields)
{
    return read(DocumentReader(QStringLiteral("users/") + id, fields), id, false);
}

UserModel UserModel::read(const DocumentReader &r, const QString &id, bool createdAtRequired)
{
    UserModel u;
    u.id = id;
    u.email = r.string(QStringLiteral("email"));
    u.fullName = r.string(QStringLiteral("fullName"));
    u.phone = r.string(QStringLiteral("phone"));
    u.city = r.string(QStringLiteral("city"));
    // Only the exact text "owner" gives an owner account; "Owner", an empty text or an unknown
    // kind falls to client, the same value as the member default.
    u.userType = r.string(QStringLiteral("userType")) == QLatin1String("owner") ? UserType::owner : UserType::client;
    u.profileImageUrl = r.optionalString(QStringLiteral("profileImageUrl"));
    u.favorites = r.stringList(QStringLiteral("favorites"));
    u.fcmToken = r.optionalString(QStringLiteral("fcmToken"));
    u.hasClaimedOffer = r.boolean(QStringLiteral("hasClaimedOffer"), false);
    u.promoCodeUsed = r.boolean(QStringLiteral("promoCodeUsed"), false);
    // Notifications are on unless the profile says otherwise, whereas the two offer flags above
    // start as false.
    u.notificationsEnabled = r.boolean(QStringLiteral("notificationsEnabled"), true);
    u.pinHash = r.optionalString(QStringLiteral("pinHash"));
    if (createdAtRequired) {
        u.createdAt = r.requiredTimestamp(QStringLiteral("createdAt"));
    } else {
        // Reads the key without the type check that would throw. The pointer is tested before the
        // type because an absent key has no Value; absent and mistyped both end in the current
        // time.
        const Value *createdAt = r.present(QStringLiteral("createdAt"));
        u.createdAt = createdAt && createdAt->type() == Value::Type::Timestamp ? createdAt->toTimestamp()
                                                                               : cloud::Timestamp::now();
    }
    return u;
}
