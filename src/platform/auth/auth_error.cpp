/*
 * Stores an error's code and message, and prepares their combined "[code] message" text.
 */
#include "auth_error.h"

namespace auth {

AuthError::AuthError(QString code, QString message)
    : m_code(std::move(code)), m_message(std::move(message)),
      m_what(QStringLiteral("[%1] %2").arg(m_code, m_message).toUtf8())
{
}

} // namespace auth
