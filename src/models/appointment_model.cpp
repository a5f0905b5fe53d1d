/*
 * Turns stored bookings into AppointmentModel records and back. Both factories wrap their data in
 * a DocumentReader, whose origin labels the errors, and hand it to read(), the one place that maps
 * keys to fields. The way back is split over two maps, one for the public document and one for the
 * private contact. The payment fields are read but neither map writes them, so a record rebuilt
 * from the two maps lacks them.
 */
#include "models/appointment_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// existingData() throws for a document that does not exist, before any field is read. The map it
// returns is a temporary that lives until read() has finished.
AppointmentModel AppointmentModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

// The prefix only labels errors: for id "a1", a missing date is reported as field "dateTime" of
// "appointments/a1".
AppointmentModel AppointmentModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("appointments/") + id, data), id);
}

// The reader treats a null like an absent key, so an optional field stays nullopt in both cases.
AppointmentModel AppointmentModel::read(const DocumentReader &r, const QString &id)
{
    AppointmentModel a;
    a.id = id;
    a.clientId = r.string(QStringLiteral("clientId"));
    a.salonId = r.string(QStringLiteral("salonId"));
    a.salonName = r.string(QStringLiteral("salonName"));
    a.serviceName = r.string(QStringLiteral("serviceName"));
    // real() takes integers too, so a price stored as 25 is accepted as well as 25.5.
    a.price = r.real(QStringLiteral("price"), 0.0);
    // There is no fallback here: a booking without its time is refused instead of being given an
    // invented one.
    a.dateTime = r.requiredTimestamp(QStringLiteral("dateTime"));
    a.status = r.string(QStringLiteral("status"), QStringLiteral("upcoming"));
    a.createdAt = r.requiredTimestamp(QStringLiteral("createdAt"));
    // integer() refuses reals, so a stored 45.0 throws while 45 is read.
    a.durationMinutes = r.integer(QStringLiteral("durationMinutes"), 30);
    a.clientName = r.optionalString(QStringLiteral("clientName"));
    a.clientPhone = r.optionalString(QStringLiteral("clientPhone"));
    a.assignedMemberId = r.optionalString(QStringLiteral("assignedMemberId"));
    a.assignedMemberName = r.optionalString(QStringLiteral("assignedMemberName"));
    a.groupId = r.optionalString(QStringLiteral("groupId"));
    a.selectedOptions = r.optionalStringList(QStringLiteral("selectedOptions"));
    a.selectedDesignUrl = r.optionalString(QStringLiteral("selectedDesignUrl"));
    a.selectedDesignLabel = r.optionalString(QStringLiteral("selectedDesignLabel"));
    a.selectedDesignThumbnail = r.optionalString(QStringLiteral("selectedDesignThumbnail"));
    a.selectedDesignIsVideo = r.optionalBoolean(QStringLiteral("selectedDesignIsVideo"));
    a.managementToken = r.optionalString(QStringLiteral("managementToken"));
    a.paymentStatus = r.optionalString(QStringLiteral("paymentStatus"));
    a.paymentIntentId = r.optionalString(QStringLiteral("paymentIntentId"));
    a.paymentAmount = r.optionalReal(QStringLiteral("paymentAmount"));
    a.paymentCurrency = r.optionalString(QStringLiteral("paymentCurrency"));
    a.paymentChargedKind = r.optionalString(QStringLiteral("paymentChargedKind"));
    return a;
}

// The nine keys in the initialiser are written in every case. The others are left out when they
// have no value, not written as null.
ValueMap AppointmentModel::toPublicMap() const
{
    ValueMap map{
        {QStringLiteral("clientId"), clientId},
        {QStringLiteral("salonId"), salonId},
        {QStringLiteral("salonName"), salonName},
        {QStringLiteral("serviceName"), serviceName},
        {QStringLiteral("price"), price},
        {QStringLiteral("dateTime"), toStoredPrecision(dateTime)},
        {QStringLiteral("status"), status},
        {QStringLiteral("createdAt"), toStoredPrecision(createdAt)},
        {QStringLiteral("durationMinutes"), durationMinutes},
    };
    // Only nullopt is skipped; a field that holds an empty text is still written.
    const auto putText = [&map](const QString &key, const std::optional<QString> &text) {
        if (text)
            map.insert(key, *text);
    };
    putText(QStringLiteral("assignedMemberId"), assignedMemberId);
    putText(QStringLiteral("assignedMemberName"), assignedMemberName);
    putText(QStringLiteral("groupId"), groupId);
    // An empty list is left out like an absent one, so it reads back as nullopt.
    if (selectedOptions && !selectedOptions->isEmpty()) {
        ValueList options;
        for (const QString &option : *selectedOptions)
            options << Value(option);
        map.insert(QStringLiteral("selectedOptions"), options);
    }
    putText(QStringLiteral("selectedDesignUrl"), selectedDesignUrl);
    putText(QStringLiteral("selectedDesignLabel"), selectedDesignLabel);
    putText(QStringLiteral("selectedDesignThumbnail"), selectedDesignThumbnail);
    // False is left out too and reads back as nullopt, so readers must treat both alike.
    if (selectedDesignIsVideo.value_or(false))
        map.insert(QStringLiteral("selectedDesignIsVideo"), true);
    return map;
}

// managementToken is written here and not in toPublicMap(), so it has to reach the private
// document to be kept.
ValueMap AppointmentModel::toPrivateMap() const
{
    ValueMap map;
    if (clientName)
        map.insert(QStringLiteral("clientName"), *clientName);
    if (clientPhone)
        map.insert(QStringLiteral("clientPhone"), *clientPhone);
    if (managementToken)
        map.insert(QStringLiteral("managementToken"), *managementToken);
    return map;
}

// As nullopt means "keep", this cannot clear a field back to nullopt; an empty text does replace
// the old value.
AppointmentModel AppointmentModel::copyWith(const std::optional<QString> &newClientName,
                                            const std::optional<QString> &newClientPhone,
                                            const std::optional<QString> &newManagementToken) const
{
    AppointmentModel copy = *this;
    if (newClientName)
        copy.clientName = newClientName;
    if (newClientPhone)
        copy.clientPhone = newClientPhone;
    if (newManagementToken)
        copy.managementToken = newManagementToken;
    return copy;
}
