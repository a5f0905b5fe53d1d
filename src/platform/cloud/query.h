#pragma once

#include "platform/cloud/query_spec.h"
#include "platform/cloud/snapshot.h"
#include "platform/stream.h"

#include <QCoro/QCoroTask>
#include <memory>

namespace cloud {

class Backend;

// A query over one collection, built by chaining; each call returns a new query.
//   db.collection("appointments").where("salonId", FilterOp::Equal, id)
//     .orderBy("dateTime", true).limit(50)
class Query
{
public:
    Query(std::shared_ptr<Backend> backend, QuerySpec spec);

    Query where(const QString &field, FilterOp op, const Value &value) const;
    Query orderBy(const QString &field, bool descending = false) const;
    Query limit(qint64 count) const;

    QCoro::Task<QuerySnapshot> get() const;
    QCoro::Task<qint64> count() const;
    // A whole snapshot now and after every change of the result.
    Stream<QuerySnapshot> snapshots() const;

    const QuerySpec &spec() const { return m_spec; }
    const std::shared_ptr<Backend> &backend() const { return m_backend; }

protected:
    std::shared_ptr<Backend> m_backend;
    QuerySpec m_spec;
};

} // namespace cloud
