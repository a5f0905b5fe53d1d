#include "services/salon_services_edit.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/snapshot.h"

QCoro::Task<void> editStoredServices(cloud::Transaction &transaction, cloud::DocumentReference salon, ServicesEdit edit)
{
    const cloud::DocumentSnapshot stored = co_await transaction.get(salon);
    if (!stored.exists())
        throw cloud::CloudError(cloud::ErrorCode::NotFound, QStringLiteral("No salon at %1").arg(salon.path()));
    const cloud::ValueMap data = stored.data();
    const cloud::Value *services = data.find(QStringLiteral("services"));
    cloud::ValueList list;
    if (services && services->type() == cloud::Value::Type::Array)
        list = services->toList();
    else if (services && services->type() != cloud::Value::Type::Null)
        throw cloud::CloudError(cloud::ErrorCode::FailedPrecondition,
                                QStringLiteral("%1: \"services\" is not a list").arg(salon.path()));
    cloud::ValueMap fields;
    fields.insert(QStringLiteral("services"), edit(std::move(list)));
    transaction.update(salon, fields);
}
