#pragma once

#include "models/user_type.h"

#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One account profile, the `users/{uid}` document.
struct UserModel
{
    QString id;
    QString email;
    QString fullName;
    QString phone;
    QString city;
    UserType userType = UserType::client;
    std::optional<QString> profileImageUrl;
    QStringList favorites;
    std::optional<QString> fcmToken;
    bool hasClaimedOffer = false;
    bool promoCodeUsed = false;
    bool notificationsEnabled = true;
    std::optional<QString> pinHash;
    cloud::Timestamp createdAt;

    // Throws RecordError when a key has the wrong type or createdAt is missing.
    static UserModel fromDocument(const cloud::DocumentSnapshot &document);
    static UserModel fromMap(const QString &id, const cloud::ValueMap &data);
    // From the fields decoded from the database's web interface: the same checks, except
    // that a createdAt that is not a timestamp reads as the current time.
    static UserModel fromWebFields(const QString &id, const cloud::ValueMap &fields);

private:
    static UserModel read(const DocumentReader &reader, const QString &id, bool createdAtRequired);
};
