#pragma once

#include "platform/cloud/firebase/transaction_reads.h"

#include "platform/cloud/write.h"

#include <QCoro/QCoroTask>
#include <memory>

namespace firebase {

class FirestoreChannel;

// Commits the writes of a transaction that read the documents of reads outside any server
// transaction: opens one, reads those documents again in it, and commits there only when
// every one still has the version read. Fails with aborted when one changed, so that the
// caller runs the transaction again. Locks are held only for the length of the commit.
QCoro::Task<cloud::Timestamp> commitAfterReads(std::shared_ptr<FirestoreChannel> channel, QList<cloud::Write> writes,
                                               TransactionReads::Versions reads);

} // namespace firebase
