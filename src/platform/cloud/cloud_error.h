#pragma once

#include <QString>
#include <exception>

namespace cloud {

enum class ErrorCode {
    Cancelled,
    Unknown,
    InvalidArgument,
    DeadlineExceeded,
    NotFound,
    AlreadyExists,
    PermissionDenied,
    ResourceExhausted,
    FailedPrecondition,
    Aborted,
    OutOfRange,
    Unimplemented,
    Internal,
    Unavailable,
    DataLoss,
    Unauthenticated,
};

// "not-found", "failed-precondition", ... as the client libraries spell them.
QString errorCodeName(ErrorCode code);

// text in double quotes for an error message, cut to a short prefix ("abc…") so that a
// rejected value of any size is never echoed whole.
QString quoted(QStringView text);

// A failed call of the document database (or of another cloud service that shares its codes).
class CloudError : public std::exception
{
public:
    CloudError(ErrorCode code, QString message);

    ErrorCode code() const { return m_code; }
    QString codeName() const { return errorCodeName(m_code); }
    QString message() const { return m_message; }
    // "[not-found] No document to update: appointments/abc"
    const char *what() const noexcept override { return m_what.constData(); }

private:
    ErrorCode m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace cloud
