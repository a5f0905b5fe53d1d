#pragma once

#include "platform/json/json_value.h"

#include <QByteArray>

namespace json {

// Writes value as indented UTF-8 JSON, members in their order, ending with a newline.
QByteArray writeJson(const JsonValue &value);

} // namespace json
