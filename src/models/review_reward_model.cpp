/*
 * Turns a `reviewRewards` document into a record of just its id and creation time; both entry
 * points go through read(), and the id comes from the document's name, not from a field.
 */
#include "models/review_reward_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

ReviewRewardModel ReviewRewardModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

ReviewRewardModel ReviewRewardModel::fromMap(const QString &id, const cloud::ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("reviewRewards/") + id, data), id);
}

ReviewRewardModel ReviewRewardModel::read(const DocumentReader &r, const QString &id)
{
    return ReviewRewardModel{id, r.requiredTimestamp(QStringLiteral("createdAt"))};
}
