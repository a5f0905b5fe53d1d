#pragma once

#include "platform/cloud/cloud_error.h"

namespace embedded {

// Another connection held the local database's write lock for longer than this one waits.
class DatabaseBusy : public cloud::CloudError
{
public:
    DatabaseBusy()
        : cloud::CloudError(cloud::ErrorCode::Unavailable,
                            QStringLiteral("Another program is writing the local database; try again once it has "
                                           "finished"))
    {}
};

} // namespace embedded
