/*
 * Stores the message as UTF-8 too, so what() returns a pointer that lives as long as the error.
 */
#include "platform/http/http_error.h"

namespace http {

HttpError::HttpError(QString code, QString message)
    : m_code(std::move(code)), m_message(std::move(message)), m_what(m_message.toUtf8())
{}

} // namespace http
