#include "platform/http/http_error.h"

namespace http {

HttpError::HttpError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

} // namespace http
