#pragma once

#include "document_reference.h"

namespace cloud {

// Writes committed together, all or none. At most 500 writes.
class WriteBatch
{
public:
    static constexpr int MaxWrites = 500;

    explicit WriteBatch(std::shared_ptr<Backend> backend);

    WriteBatch &set(const DocumentReference &document, const ValueMap &data, SetOptions options = {});
    WriteBatch &update(const DocumentReference &document, const ValueMap &fields);
    WriteBatch &remove(const DocumentReference &document);
    qsizetype size() const { return m_writes.size(); }

    // Fails with invalid-argument, writing nothing, above MaxWrites writes.
    QCoro::Task<void> commit();

private:
    std::shared_ptr<Backend> m_backend;
    QList<Write> m_writes;
    bool m_committed = false;
};

} // namespace cloud
