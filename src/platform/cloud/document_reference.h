#pragma once

#include "platform/cloud/snapshot.h"
#include "platform/cloud/write.h"
#include "platform/stream.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <stop_token>

namespace cloud {

class Backend;
class CollectionReference;

class DocumentReference
{
public:
    DocumentReference() = default;
    DocumentReference(std::shared_ptr<Backend> backend, QString path);

    QString id() const;
    QString path() const { return m_path; }
    CollectionReference parent() const;
    CollectionReference collection(const QString &relativePath) const;

    // A stop request lets a backend that can give the read up; it then fails with cancelled.
    QCoro::Task<DocumentSnapshot> get(std::stop_token stop = {}) const;
    QCoro::Task<void> set(ValueMap data, SetOptions options = {}) const;
    // fields: dotted field paths to values; fails with not-found on a missing document.
    QCoro::Task<void> update(ValueMap fields) const;
    // Succeeds on a missing document too.
    QCoro::Task<void> remove() const;
    Stream<DocumentSnapshot> snapshots() const;

    const std::shared_ptr<Backend> &backend() const { return m_backend; }
    bool operator==(const DocumentReference &other) const { return m_path == other.m_path; }

private:
    std::shared_ptr<Backend> m_backend;
    QString m_path;
};

} // namespace cloud
