#pragma once

#include "platform/cloud/value.h"

namespace cloud {

// A stored document as a backend returns it.
struct DocumentData
{
    QString path;
    ValueMap fields;
    Timestamp createTime;
    Timestamp updateTime;
};

} // namespace cloud
