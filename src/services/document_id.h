#pragma once

#include "platform/cloud/cloud_error.h"
#include "platform/deliver_later.h"
#include "platform/stream.h"

#include <QString>
#include <exception>

// Document paths are built from identifiers that come from other documents: one with a
// slash would address a document of another collection, so it is refused.
inline QString checkedDocumentId(const QString &id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        throw cloud::CloudError(cloud::ErrorCode::InvalidArgument,
                                QStringLiteral("Not a document identifier: \"%1\"").arg(id));
    return id;
}

// collection + "/" + id, refusing an id that is not a plain identifier.
inline QString documentPath(const QString &collection, const QString &id)
{
    return collection + QLatin1Char('/') + checkedDocumentId(id);
}

// A stream that only reports failure, on the next turn of the event loop.
template<typename T>
Stream<T> failedStream(std::exception_ptr failure)
{
    return Stream<T>([failure](typename Stream<T>::OnData, typename Stream<T>::OnError onError) {
        return deliverErrorLater(std::move(onError), failure);
    });
}
