#include "models/charge_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::ValueMap;

ChargeModel ChargeModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

ChargeModel ChargeModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("charges/") + id, data), id);
}

ChargeModel ChargeModel::read(const DocumentReader &r, const QString &id)
{
    ChargeModel c;
    c.id = id;
    c.salonId = r.string(QStringLiteral("salonId"));
    c.label = r.string(QStringLiteral("label"));
    c.category = r.string(QStringLiteral("category"), QStringLiteral("Variable"));
    c.type = r.string(QStringLiteral("type"), QStringLiteral("Autre"));
    c.amount = r.real(QStringLiteral("amount"), 0.0);
    c.month = r.integer(QStringLiteral("month"), 1);
    c.year = r.integer(QStringLiteral("year"), QDate::currentDate().year());
    c.createdAt = r.timestamp(QStringLiteral("createdAt"), cloud::Timestamp::now());
    return c;
}

ValueMap ChargeModel::toMap() const
{
    return ValueMap{
        {QStringLiteral("salonId"), salonId},   {QStringLiteral("label"), label},
        {QStringLiteral("category"), category}, {QStringLiteral("type"), type},
        {QStringLiteral("amount"), amount},     {QStringLiteral("month"), month},
        {QStringLiteral("year"), year},         {QStringLiteral("createdAt"), toStoredPrecision(createdAt)},
    };
}
