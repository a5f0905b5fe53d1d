/*
 * Gives cloud failures their text: the spelled name of a code, a shortened quotation of a value,
 * and the complete message an exception carries.
 */
#include "platform/cloud/cloud_error.h"

namespace cloud {
namespace {

constexpr qsizetype kQuotedPrefix = 60;

} // namespace

QString errorCodeName(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Cancelled: return QStringLiteral("cancelled");
    case ErrorCode::Unknown: return QStringLiteral("unknown");
    case ErrorCode::InvalidArgument: return QStringLiteral("invalid-argument");
    case ErrorCode::DeadlineExceeded: return QStringLiteral("deadline-exceeded");
    case ErrorCode::NotFound: return QStringLiteral("not-found");
    case ErrorCode::AlreadyExists: return QStringLiteral("already-exists");
    case ErrorCode::PermissionDenied: return QStringLiteral("permission-denied");
    case ErrorCode::ResourceExhausted: return QStringLiteral("resource-exhausted");
    case ErrorCode::FailedPrecondition: return QStringLiteral("failed-precondition");
    case ErrorCode::Aborted: return QStringLiteral("aborted");
    case ErrorCode::OutOfRange: return QStringLiteral("out-of-range");
    case ErrorCode::Unimplemented: return QStringLiteral("unimplemented");
    case ErrorCode::Internal: return QStringLiteral("internal");
    case ErrorCode::Unavailable: return QStringLiteral("unavailable");
    case ErrorCode::DataLoss: return QStringLiteral("data-loss");
    case ErrorCode::Unauthenticated: return QStringLiteral("unauthenticated");
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // when a new code is not handled.
    return QStringLiteral("unknown");
}

QString quoted(QStringView text)
{
    qsizetype shown = text.size();
    // The limit counts UTF-16 units. A cut inside a surrogate pair would leave half a character,
    // so 61 units become 60, or 59 when the 60th is a high surrogate.
    if (shown > kQuotedPrefix) {
        shown = kQuotedPrefix;
        if (text[shown - 1].isHighSurrogate())
            --shown;
    }
    QString result;
    result.reserve(shown + 3);
    result += QLatin1Char('"');
    result += text.first(shown);
    if (shown < text.size())
        result += QChar(0x2026);
    result += QLatin1Char('"');
    return result;
}

// what() hands out a pointer, so its UTF-8 text is built here and kept as a member.
CloudError::CloudError(ErrorCode code, QString message)
    : m_code(code), m_message(std::move(message)),
      m_what((QLatin1Char('[') + errorCodeName(code) + QLatin1String("] ") + m_message).toUtf8())
{}

} // namespace cloud
