#pragma once

namespace velora_cloud::demo {

struct DemoContext;

// The demo salon's expenses of this month and the last one.
void seedDemoCharges(DemoContext &ctx);
// Its fixed and variable expenses of the four months before the last two, so that the finances
// page has figures whichever recent month the owner browses to.
void seedDemoChargeHistory(DemoContext &ctx);

} // namespace velora_cloud::demo
