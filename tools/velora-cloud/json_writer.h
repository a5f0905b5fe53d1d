#pragma once

#include "json_value.h"

#include <QByteArray>

namespace velora_cloud {

// Writes value as indented UTF-8 JSON, members in their order, ending with a newline.
QByteArray writeJson(const JsonValue &value);

} // namespace velora_cloud
