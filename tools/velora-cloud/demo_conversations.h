#pragma once

#include <platform/cloud/value.h>

namespace velora_cloud::demo {

struct DemoContext;

// Five conversations with clients: one answered, one waiting with a custom request, one read to
// the end, one whose request was accepted and one whose request was refused after an automatic
// reply. Conversations name the salon's document as their owner.
void seedDemoConversations(DemoContext &ctx);

// The service reserved to one client that the accepted request created, to append to the
// salon's services.
cloud::ValueMap demoClientOnlyService(const DemoContext &ctx);

} // namespace velora_cloud::demo
