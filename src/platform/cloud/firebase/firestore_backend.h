#pragma once

#include "platform/cloud/firebase/firestore_options.h"

#include "platform/cloud/backend.h"

#include <memory>

namespace settings {
class DeploymentSettings;
}

namespace firebase {

class FirestoreChannel;
class TransactionReads;

// The document database in Firestore, over its gRPC protocol. Calls complete on the calling
// thread's event loop; gRPC's own threads carry the transport and only post back.
// Every live query and document listener has its own listen stream. Transactions are
// optimistic: their reads lock nothing, and their commit checks what they read.
class FirestoreBackend : public cloud::Backend
{
public:
    explicit FirestoreBackend(FirestoreOptions options);
    // The service (or emulator) of the deployment: firestoreHost() and the project of firebase().
    static std::shared_ptr<FirestoreBackend> fromSettings(const settings::DeploymentSettings &settings,
                                                          std::function<QCoro::Task<QString>()> idToken);
    ~FirestoreBackend() override;

    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString path, TransactionId transaction = {},
                                                                std::stop_token stop = {}) override;
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec query, TransactionId transaction = {}) override;
    QCoro::Task<qint64> runCount(cloud::QuerySpec query) override;
    QCoro::Task<cloud::Timestamp> commit(QList<cloud::Write> writes, TransactionId transaction = {}) override;
    QCoro::Task<TransactionId> beginTransaction() override;
    QCoro::Task<void> rollback(TransactionId transaction) override;
    Subscription listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError) override;
    Subscription listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError) override;

private:
    std::shared_ptr<FirestoreChannel> m_channel;
    std::shared_ptr<TransactionReads> m_reads;
};

} // namespace firebase
