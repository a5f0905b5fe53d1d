#pragma once

namespace velora_cloud::demo {

struct DemoContext;

// The demo salon's shop products and orders (one in every status at least), promotions,
// consumables stock and two months of expenses.
void seedDemoShop(DemoContext &ctx);
void seedDemoOffers(DemoContext &ctx);
void seedDemoStock(DemoContext &ctx);
void seedDemoCharges(DemoContext &ctx);

} // namespace velora_cloud::demo
