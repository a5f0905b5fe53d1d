#pragma once

namespace velora_cloud::demo {

struct DemoContext;

// Three conversations with clients: one answered, one waiting with a custom request,
// one read to the end.
void seedDemoConversations(DemoContext &ctx);

} // namespace velora_cloud::demo
