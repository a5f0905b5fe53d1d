#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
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
    // The waits of a listener that lost its server before it listens again, and of the
    // channel before it connects again: from about the first, growing to about the longest.
    // Short, so that a live page is back within seconds of the server's return.
    std::chrono::milliseconds reconnectFirst{1000};
    std::chrono::milliseconds reconnectLongest{2000};
};

} // namespace firebase
