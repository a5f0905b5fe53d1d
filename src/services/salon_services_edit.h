#pragma once

#include "platform/cloud/document_reference.h"
#include "platform/cloud/transaction.h"

#include <QCoro/QCoroTask>
#include <functional>

// An edit of the salon's embedded `services` list made on the list as stored, inside the
// caller's transaction: entries that another page or device changed since the page last
// received the salon are written back as they are now, not as the page saw them.
using ServicesEdit = std::function<cloud::ValueList(cloud::ValueList services)>;

// Reads the salon in `transaction` and writes back edit(its services), an absent list counting
// as empty. Throws not-found when the salon does not exist; edit may throw to write nothing.
QCoro::Task<void> editStoredServices(cloud::Transaction &transaction, cloud::DocumentReference salon,
                                     ServicesEdit edit);
