#pragma once

#include <QStringView>
#include <exception>

// What went wrong, as far as the person using the application can act on it: each kind calls for
// one piece of advice (wait, check the connection, check the input, ...).
enum class FailureKind {
    Busy, // the store or the service is taken by another operation: wait and try again
    Unreachable, // no connection to the service
    TimedOut, // no answer in time
    Refused, // the request itself was turned down (bad input, data changed meanwhile)
    NotFound, // what the request named no longer exists
    NotAllowed, // the account may not do this, or its sign-in has lapsed
    Damaged, // stored data cannot be read
    Other,
};

// The kind of an error code of any cloud service, as the client libraries spell them
// ("unavailable", "deadline-exceeded", "object-not-found", "network-request-failed", ...).
FailureKind failureKindOfCode(QStringView code);

// The kind of a failure raised by the platform's services; Other for any other exception.
FailureKind failureKind(std::exception_ptr error);
