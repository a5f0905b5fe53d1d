#pragma once

#include "platform/failure_kind.h"

#include <QString>
#include <exception>

namespace functions {
class FunctionError;
}

// What a page shows of a failure, in the interface language: what went wrong in the owner's terms
// and what she can do about it; never a code, an address or a service's own words. The failure
// itself goes to the log. A callable function's refusal shows the message the function wrote for
// the owner.
QString failureMessage(std::exception_ptr error);

// A page's line for a failure: "Erreur: " and what went wrong.
QString errorLine(const QString &what);
QString errorLine(std::exception_ptr error);

// The text shown for one kind of failure.
QString failureKindText(FailureKind kind);

// A failed callable function where the page has its own text for a failure without a message:
// `fallback` when the error has no message, else as failureMessage.
QString functionFailureMessage(const functions::FunctionError &error, const QString &fallback);
