#pragma once

#include "platform/cloud/firebase/connection_watch.h"
#include "platform/cloud/firebase/firestore_options.h"
#include "platform/cloud/firebase/resource_names.h"

#include <QCoro/QCoroTask>
#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/generic/generic_stub.h>
#include <memory>

namespace firebase {

// The connection to one Firestore database: the gRPC channel (one per address for the whole
// run; plain text only to a loopback emulator), the resource names, and the metadata every
// call carries.
class FirestoreChannel
{
public:
    explicit FirestoreChannel(FirestoreOptions options);

    const ResourceNames &names() const { return m_names; }
    grpc::GenericStub &stub() { return m_stub; }
    const FirestoreOptions &options() const { return m_options; }
    ConnectionWatch &connection() { return m_connection; }

    // The ID token to send as bearer; empty when the options supply none.
    QCoro::Task<QString> idToken() const;
    // Adds the routing and authorization metadata to a call, and a deadline unless it is a listen stream.
    void prepare(grpc::ClientContext &context, const QString &token, bool withDeadline) const;

    static QString methodPath(const char *method);

private:
    FirestoreOptions m_options;
    ResourceNames m_names;
    std::shared_ptr<grpc::Channel> m_channel;
    grpc::GenericStub m_stub;
    ConnectionWatch m_connection;
};

} // namespace firebase
