#pragma once

#include "platform/cloud/value.h"

#include <QString>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One reward for a client's review in `reviewRewards`, written by the server.
struct ReviewRewardModel
{
    QString id;
    cloud::Timestamp createdAt;

    // Throws RecordError when createdAt is missing or not a timestamp.
    static ReviewRewardModel fromDocument(const cloud::DocumentSnapshot &document);
    static ReviewRewardModel fromMap(const QString &id, const cloud::ValueMap &data);

private:
    static ReviewRewardModel read(const DocumentReader &reader, const QString &id);
};
