#pragma once

#include "platform/cloud/database.h"

#include <memory>

class QTemporaryDir;

namespace test {

// Two clients of one fresh, empty store, each with its own connection: the page's and another
// writer's. On the embedded backend the other writer is a second program on the database file;
// with VELORA_TEST_BACKEND=firebase both are Firestore clients of one project on the emulator
// of VELORA_FIRESTORE_EMULATOR.
struct TwoClients
{
    std::shared_ptr<QTemporaryDir> folder;
    cloud::Database page;
    cloud::Database other;
};

TwoClients makeTwoClients();

} // namespace test
