#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

namespace firebase {

// Where the Firestore backend connects and as whom.
struct FirestoreOptions
{
    QString host; // "host:port" of the gRPC service; a loopback host is taken for an emulator
    QString projectId;
    QString databaseId = QStringLiteral("(default)");
    // The signed-in user's ID token, sent as bearer; none when empty (the emulator takes "owner").
    std::function<QCoro::Task<QString>()> idToken;
};

} // namespace firebase
