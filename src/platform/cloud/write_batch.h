#pragma once

#include "platform/cloud/document_reference.h"

namespace cloud {

// Writes committed together, all or none. At most 500 writes.
// set, update and remove throw CloudError(invalid-argument) at once on data the database refuses,
// and CloudError(failed-precondition) once the batch is committed.
class WriteBatch
{
public:
    static constexpr int kMaxWrites = 500;

    explicit WriteBatch(std::shared_ptr<Backend> backend);

    WriteBatch &set(const DocumentReference &document, const ValueMap &data, SetOptions options = {});
    WriteBatch &update(const DocumentReference &document, const ValueMap &fields);
    WriteBatch &remove(const DocumentReference &document);
    qsizetype size() const { return m_writes.size(); }

    // Fails with invalid-argument, writing nothing, above kMaxWrites writes;
    // with failed-precondition when called a second time.
    QCoro::Task<void> commit();

private:
    void checkNotCommitted() const;
    std::shared_ptr<Backend> m_backend;
    QList<Write> m_writes;
    bool m_committed = false;
};

} // namespace cloud
