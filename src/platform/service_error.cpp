/*
 * Formats the what() text once, from members initialised before it, so the returned pointer stays
 * valid while the error lives unchanged.
 */
#include "platform/service_error.h"

ServiceError::ServiceError(QString code, QString message)
    : m_code(std::move(code)), m_message(std::move(message)),
      m_what(QStringLiteral("[%1] %2").arg(m_code, m_message).toUtf8())
{}
