#pragma once

#include "platform/cloud/value.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One member of the salon's team, in `salons/{salonId}/teamMembers`.
struct TeamMemberModel
{
    QString id;
    QString salonId;
    QString name; // as used in the services' assignedMembers and in assignedMemberName
    QString role = QStringLiteral("member"); // "member" or "gerant"
    QString pinHash; // lower-case hex SHA-256 of a manager's PIN; empty for a member
    std::optional<QString> phone;
    bool isActive = true;
    cloud::Timestamp createdAt = cloud::Timestamp::now();
    QStringList unavailableDates; // "2025-03-07"
    QMap<QString, QStringList> unavailableSlots; // date -> slots
    QStringList assignedServiceNames;
    std::optional<QString> photoUrl;

    // Throws RecordError when a key has the wrong type; a missing createdAt reads as now.
    static TeamMemberModel fromDocument(const cloud::DocumentSnapshot &document);
    static TeamMemberModel fromMap(const QString &id, const cloud::ValueMap &data);

    cloud::ValueMap toMap() const;

private:
    static TeamMemberModel read(const DocumentReader &reader, const QString &id);
};
