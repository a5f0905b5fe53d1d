/*
 * Maps monthly expenses between stored documents and ChargeModel. The factories differ only in
 * where the id and error origin come from; read() then fills the whole record, and toMap() writes
 * the same keys back.
 */
#include "models/charge_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::ValueMap;

ChargeModel ChargeModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

// The "charges/" prefix serves only as the origin named in a RecordError.
ChargeModel ChargeModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("charges/") + id, data), id);
}

ChargeModel ChargeModel::read(const DocumentReader &r, const QString &id)
{
    // Every member is given here, so the defaults that read the clock (the current year costs
    // a time-zone lookup) run only for a key the document lacks.
    const std::optional<qint64> year = r.optionalInteger(QStringLiteral("year"));
    const std::optional<cloud::Timestamp> createdAt = r.optionalTimestamp(QStringLiteral("createdAt"));
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // field moved there must move here as well.
    return ChargeModel{
        .id = id,
        .salonId = r.string(QStringLiteral("salonId")),
        .label = r.string(QStringLiteral("label")),
        .category = r.string(QStringLiteral("category"), QStringLiteral("Variable")),
        .type = r.string(QStringLiteral("type"), QStringLiteral("Autre")),
        .amount = r.real(QStringLiteral("amount"), 0.0),
        .month = r.integer(QStringLiteral("month"), 1),
        .year = year ? *year : QDate::currentDate().year(),
        .createdAt = createdAt ? *createdAt : cloud::Timestamp::now(),
    };
}

// The id is left out, so callers must keep it to address the document. createdAt loses its digits
// below a microsecond.
ValueMap ChargeModel::toMap() const
{
    return ValueMap{
        {QStringLiteral("salonId"), salonId},   {QStringLiteral("label"), label},
        {QStringLiteral("category"), category}, {QStringLiteral("type"), type},
        {QStringLiteral("amount"), amount},     {QStringLiteral("month"), month},
        {QStringLiteral("year"), year},         {QStringLiteral("createdAt"), toStoredPrecision(createdAt)},
    };
}
