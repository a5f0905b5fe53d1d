#pragma once

#include "json_value.h"

#include <QByteArray>

namespace velora_cloud {

// Parses one JSON text (RFC 8259, UTF-8). Throws ToolError naming the line and column of
// the first fault; duplicate member names are refused, since which one wins is a guess.
JsonValue parseJson(const QByteArray &utf8);

} // namespace velora_cloud
