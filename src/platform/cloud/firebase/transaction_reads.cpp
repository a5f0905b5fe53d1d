/*
 * Keeps the versions that open client-side transactions have read. An id from begin is accepted by
 * record and take until take removes it, and record holds on to the first version seen of each
 * path.
 */
#include "platform/cloud/firebase/transaction_reads.h"

#include "platform/cloud/cloud_error.h"

namespace firebase {

QByteArray TransactionReads::begin()
{
    // The counter only grows, so "local-1" is not handed out again after it has finished.
    const QByteArray id = "local-" + QByteArray::number(++m_lastId);
    m_open.insert(id, {});
    return id;
}

void TransactionReads::requireOpen(const QByteArray &transaction) const
{
    if (!m_open.contains(transaction))
        throw cloud::CloudError(cloud::ErrorCode::InvalidArgument, QStringLiteral("Unknown or finished transaction"));
}

void TransactionReads::record(const QByteArray &transaction, const QString &path,
                              std::optional<cloud::Timestamp> updateTime)
{
    requireOpen(transaction);
    // operator[] would create an entry for an unknown id, so requireOpen has to come first.
    Versions &versions = m_open[transaction];
    const auto earlier = versions.constFind(path);
    if (earlier == versions.constEnd()) {
        versions.insert(path, updateTime);
        return;
    }
    if (*earlier != updateTime)
        throw cloud::CloudError(
            cloud::ErrorCode::Aborted,
            QStringLiteral("The document changed between two reads of the transaction: %1").arg(path));
}

TransactionReads::Versions TransactionReads::take(const QByteArray &transaction)
{
    // QHash::take returns an empty value for an unknown key; without this check a finished
    // transaction would look like one that had read nothing.
    requireOpen(transaction);
    return m_open.take(transaction);
}

} // namespace firebase
