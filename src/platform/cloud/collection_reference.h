#pragma once

#include "platform/cloud/query.h"

namespace cloud {

class DocumentReference;

class CollectionReference : public Query
{
public:
    CollectionReference(std::shared_ptr<Backend> backend, QString path);

    QString id() const;
    QString path() const { return m_spec.collection; }
    // A reference to a new document with a generated identifier (nothing is written).
    DocumentReference doc() const;
    DocumentReference doc(const QString &id) const;
    // Writes data as a new document with a generated identifier.
    QCoro::Task<DocumentReference> add(ValueMap data) const;
};

} // namespace cloud
