#pragma once

#include "platform/cloud/document_reference.h"

namespace cloud {

// Reads, then writes, committed together when the body returns. A read after a write
// fails with invalid-argument. set, update and remove throw CloudError(invalid-argument) at once
// on data the database refuses. Handed out by Database::runTransaction.
class Transaction
{
public:
    Transaction(std::shared_ptr<Backend> backend, QByteArray id);

    QCoro::Task<DocumentSnapshot> get(const DocumentReference &document);
    Transaction &set(const DocumentReference &document, const ValueMap &data, SetOptions options = {});
    Transaction &update(const DocumentReference &document, const ValueMap &fields);
    Transaction &remove(const DocumentReference &document);

    const QByteArray &id() const { return m_id; }
    QList<Write> takeWrites() { return std::exchange(m_writes, {}); }

private:
    std::shared_ptr<Backend> m_backend;
    QByteArray m_id;
    QList<Write> m_writes;
};

} // namespace cloud
