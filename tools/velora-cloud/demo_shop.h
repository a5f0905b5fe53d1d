#pragma once

namespace velora_cloud::demo {

struct DemoContext;

// The demo salon's shop products and orders (one in every status at least), promotions,
// and consumables stock.
void seedDemoShop(DemoContext &ctx);
void seedDemoOffers(DemoContext &ctx);
void seedDemoStock(DemoContext &ctx);

} // namespace velora_cloud::demo
