#pragma once

#include "platform/cloud/timestamp.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <optional>

namespace firebase {

// The open transactions of one backend, kept on the client: which documents each has read
// and at which version. The server sees a transaction only while it commits, so that what
// the body reads is never locked against other clients.
class TransactionReads
{
public:
    // Per document path: the update time it was read at, nullopt when it did not exist.
    using Versions = QMap<QString, std::optional<cloud::Timestamp>>;

    QByteArray begin();
    // Throws CloudError: invalid-argument for a transaction that is not open, aborted when
    // the document was read before at another version.
    void record(const QByteArray &transaction, const QString &path, std::optional<cloud::Timestamp> updateTime);
    void requireOpen(const QByteArray &transaction) const;
    // Ends the transaction and hands back what it read.
    Versions take(const QByteArray &transaction);
    void forget(const QByteArray &transaction) { take(transaction); }

private:
    QHash<QByteArray, Versions> m_open;
    quint64 m_lastId = 0;
};

} // namespace firebase
