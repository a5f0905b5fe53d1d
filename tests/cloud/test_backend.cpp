#include "test_backend.h"

#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"

std::shared_ptr<cloud::Backend> makeTestBackend()
{
    return embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(QStringLiteral(":memory:")));
}
