#pragma once

#include <QString>
#include <exception>

namespace state {

// The readable text of a failure: what() of a std::exception, a fixed text otherwise.
QString errorText(std::exception_ptr error);

} // namespace state
