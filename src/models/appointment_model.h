#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One booking: the public `appointments` document, with the client's contact merged in
// from its private `private/contact` document by the database service.
//
// dateTime carries the salon's wall-clock date and time in its UTC fields (10:00 in the
// salon is stored as 10:00 UTC whatever the zone); createdAt is an ordinary instant.
struct AppointmentModel
{
    QString id;
    QString clientId; // "walk-in", empty for a walk-in without a number, else an account id
    QString salonId;
    QString salonName;
    QString serviceName;
    double price = 0.0;
    cloud::Timestamp dateTime;
    QString status = QStringLiteral("upcoming");
    cloud::Timestamp createdAt;
    qint64 durationMinutes = 30;
    std::optional<QString> clientName;
    std::optional<QString> clientPhone;
    std::optional<QString> assignedMemberId;
    std::optional<QString> assignedMemberName;
    std::optional<QString> groupId;
    std::optional<QStringList> selectedOptions;
    std::optional<QString> selectedDesignUrl;
    std::optional<QString> selectedDesignLabel;
    std::optional<QString> selectedDesignThumbnail;
    std::optional<bool> selectedDesignIsVideo;
    std::optional<QString> managementToken;
    std::optional<QString> paymentStatus;
    std::optional<QString> paymentIntentId;
    std::optional<double> paymentAmount;
    std::optional<QString> paymentCurrency;
    std::optional<QString> paymentChargedKind;

    // Throws RecordError when dateTime or createdAt is missing or a key has the wrong type.
    static AppointmentModel fromDocument(const cloud::DocumentSnapshot &document);
    static AppointmentModel fromMap(const QString &id, const cloud::ValueMap &data);

    // Never holds id, the client's contact or any payment key.
    cloud::ValueMap toPublicMap() const;
    // The contact for `private/contact`; empty when there is nothing to write.
    cloud::ValueMap toPrivateMap() const;

    // A field not given, or given as nothing, keeps its value.
    AppointmentModel copyWith(const std::optional<QString> &clientName = std::nullopt,
                              const std::optional<QString> &clientPhone = std::nullopt,
                              const std::optional<QString> &managementToken = std::nullopt) const;

private:
    static AppointmentModel read(const DocumentReader &reader, const QString &id);
};
