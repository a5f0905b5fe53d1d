#pragma once

#include <QVariantMap>

namespace firebase {

struct RestReply;

// The result of a callable function's answer, or the FunctionError it stands for: the
// error's status ("FAILED_PRECONDITION") as the client code ("failed-precondition"), or a
// code from the HTTP status when the body holds no error.
QVariantMap callableResultOf(const RestReply &reply);

} // namespace firebase
