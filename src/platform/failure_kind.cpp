/*
 * Reduces the many errors of the platform's services to the few kinds the user can act on. An
 * exception is first sorted by its type, which yields its textual code, and the code is then
 * looked up in one table shared by all services. Whatever has no entry or an unfamiliar type ends
 * as Other, so a caller gets a kind for every failure.
 */
#include "platform/failure_kind.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/database_busy.h"
#include "platform/http/http_error.h"
#include "platform/service_error.h"

#include <QHash>
#include <QString>

FailureKind failureKindOfCode(QStringView code)
{
    // Built on the first call and reused afterwards. Codes of different services sit side by side,
    // so a spelling can have only one meaning across all of them.
    static const QHash<QString, FailureKind> kinds{
        {QStringLiteral("aborted"), FailureKind::Busy},
        {QStringLiteral("resource-exhausted"), FailureKind::Busy},
        {QStringLiteral("too-many-requests"), FailureKind::Busy},
        {QStringLiteral("quota-exceeded"), FailureKind::Busy},
        {QStringLiteral("database-busy"), FailureKind::Busy},
        {QStringLiteral("unavailable"), FailureKind::Unreachable},
        {QStringLiteral("network-request-failed"), FailureKind::Unreachable},
        {QStringLiteral("retry-limit-exceeded"), FailureKind::Unreachable},
        {QStringLiteral("deadline-exceeded"), FailureKind::TimedOut},
        {QStringLiteral("failed-precondition"), FailureKind::Refused},
        {QStringLiteral("invalid-argument"), FailureKind::Refused},
        {QStringLiteral("already-exists"), FailureKind::Refused},
        {QStringLiteral("out-of-range"), FailureKind::Refused},
        {QStringLiteral("invalid-url"), FailureKind::Refused},
        {QStringLiteral("not-found"), FailureKind::NotFound},
        {QStringLiteral("object-not-found"), FailureKind::NotFound},
        {QStringLiteral("user-not-found"), FailureKind::NotFound},
        {QStringLiteral("no-download-url"), FailureKind::NotFound},
        {QStringLiteral("permission-denied"), FailureKind::NotAllowed},
        {QStringLiteral("unauthenticated"), FailureKind::NotAllowed},
        {QStringLiteral("unauthorized"), FailureKind::NotAllowed},
        {QStringLiteral("user-disabled"), FailureKind::NotAllowed},
        {QStringLiteral("requires-recent-login"), FailureKind::NotAllowed},
        {QStringLiteral("invalid-user-token"), FailureKind::NotAllowed},
        {QStringLiteral("user-token-expired"), FailureKind::NotAllowed},
        {QStringLiteral("no-current-user"), FailureKind::NotAllowed},
        {QStringLiteral("data-loss"), FailureKind::Damaged},
    };
    // The match is exact, including case: "unavailable" gives Unreachable, "Unavailable" gives
    // Other.
    return kinds.value(code.toString(), FailureKind::Other);
}

FailureKind failureKind(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it must be caught before the try.
    if (!error)
        return FailureKind::Other;
    // An exception_ptr cannot be inspected directly; rethrowing it lets the handlers pick by type.
    // They are tried from top to bottom, so the one that ignores the code has to stay ahead of
    // those that look it up.
    try {
        std::rethrow_exception(error);
    } catch (const embedded::DatabaseBusy &) {
        // Shares its code with an unreachable server, but the advice differs: only waiting helps.
        return FailureKind::Busy;
    } catch (const cloud::CloudError &failure) {
        return failureKindOfCode(failure.codeName());
    } catch (const ServiceError &failure) {
        return failureKindOfCode(failure.code());
    } catch (const http::HttpError &failure) {
        return failureKindOfCode(failure.code());
    } catch (...) {
        return FailureKind::Other;
    }
}
