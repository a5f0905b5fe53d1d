#pragma once

#include "platform/cloud/value.h"

#include <QMetaType>

namespace cloud {

// Readable text of a value for test failure messages.
QString describe(const Value &value);
QString describe(const ValueMap &map);
char *toString(const Value &value);
char *toString(const ValueMap &map);

} // namespace cloud

Q_DECLARE_METATYPE(cloud::Value)
Q_DECLARE_METATYPE(cloud::ValueMap)
