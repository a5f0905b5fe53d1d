#pragma once

#include "models/message_model.h"
#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QString>

#include <optional>

// A client's request for a service made to measure, and the owner's answer to it.
namespace CustomRequest {

inline constexpr qint64 kDefaultDuration = 30;

bool isRequest(const MessageModel &message);
// The status a bubble shows: its own answer once given here, else the stored one, else "pending".
QString status(const MessageModel &message, const std::optional<QString> &localStatus);

// The price typed, with a decimal point; nothing for a text that is not such a number, is
// negative or beyond any amount.
std::optional<double> parsePrice(const QString &text);
// The whole minutes typed (zero up to a day), 30 for anything else.
qint64 parseDuration(const QString &text);
// The name typed, else the request's text, else "Prestation personnalisée".
QString serviceName(const QString &typed, const MessageModel &request);

// The client-only service added to the salon's services when the request is approved.
cloud::ValueMap serviceEntry(const QString &name, double price, qint64 duration, const QString &clientId,
                             const MessageModel &request, const std::optional<TeamMemberModel> &member);

} // namespace CustomRequest
