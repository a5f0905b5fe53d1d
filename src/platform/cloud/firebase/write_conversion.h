#pragma once

#include "platform/cloud/write.h"

#include <QByteArray>
#include <optional>
#include <string>

namespace firebase {

class ResourceNames;

// A serialized google.firestore.v1.CommitRequest of writes, in the given transaction if any.
// updateTimes, one per write when given: the version the document must still have, in
// place of the write's own precondition.
std::string encodeCommitRequest(const QList<cloud::Write> &writes, const QByteArray &transaction,
                                const ResourceNames &names,
                                const QList<std::optional<cloud::Timestamp>> &updateTimes = {});

} // namespace firebase
