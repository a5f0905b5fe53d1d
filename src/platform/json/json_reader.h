#pragma once

#include "platform/json/json_value.h"

#include <QByteArray>
#include <stdexcept>

namespace json {

// A text that is not JSON; the message names the line and column of the first fault.
class ParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses one JSON text (RFC 8259, UTF-8). Throws ParseError; duplicate member names are refused,
// since which one wins is a guess.
JsonValue parseJson(const QByteArray &utf8);

} // namespace json
