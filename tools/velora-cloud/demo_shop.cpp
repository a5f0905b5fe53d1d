/*
 * Fills the shop side of a demo salon: products with orders placed on them, promotional offers,
 * and the supplies the salon uses itself. Three independent functions take the same DemoContext
 * and hand it documents through ctx.set, reading the salon id, the client list and the current
 * time from it. The clients must therefore be in the context, in a stable order, before orders and
 * offers are seeded, because both pick them by position. Document ids are generated on each call,
 * so two runs give different paths. Dates are relative to the run, which keeps the data looking
 * recent.
 */
#include "demo_shop.h"

#include "demo_context.h"

#include <platform/cloud/path.h>

namespace velora_cloud::demo {

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// Writes the products first and keeps their generated ids, then builds orders that refer back to
// them by position. The quantities ordered are not taken off the product stock; both are fixed
// sample figures.
void seedDemoShop(DemoContext &ctx)
{
    // One row of the product table. Rows are filled by position, so a new field has to be added at
    // the same place in each row below.
    struct Product
    {
        QString name, description, category;
        double price;
        qint64 stock, threshold;
        // Takes "national", "cities" or "pickup" in the rows below. The city list is filled just
        // for "cities", and the pickup rows carry a fee and a delay of 0.
        QString delivery;
        QStringList cities;
        double fee;
        qint64 days;
        bool active;
    };
    // The rows cover different stock situations: the ghassoul mask has 3 left against a threshold
    // of 5, and the nail varnish has 0 left and is inactive. Orders below point at these rows by
    // index, so insert new products at the end or adjust the order lines.
    const QList<Product> products = {
        {QStringLiteral("Huile d'argan pure 100 ml"),
         QStringLiteral("Huile d'argan bio d'Essaouira, pressée à froid."),
         QStringLiteral("Cheveux"),
         120,
         24,
         5,
         QStringLiteral("national"),
         {},
         30,
         3,
         true},
        {QStringLiteral("Savon noir à l'eucalyptus"),
         QStringLiteral("Savon noir traditionnel pour le hammam, 250 g."),
         QStringLiteral("Corps"),
         45,
         40,
         10,
         QStringLiteral("cities"),
         {QStringLiteral("Casablanca"), QStringLiteral("Rabat"), QStringLiteral("Mohammédia")},
         20,
         2,
         true},
        {QStringLiteral("Masque au ghassoul"),
         QStringLiteral("Argile de l'Atlas pour purifier le cuir chevelu."),
         QStringLiteral("Cheveux"),
         90,
         3,
         5,
         QStringLiteral("pickup"),
         {},
         0,
         0,
         true},
        {QStringLiteral("Eau de rose de Kelâa M'Gouna"),
         QStringLiteral("Eau florale tonifiante, 200 ml."),
         QStringLiteral("Visage"),
         60,
         15,
         5,
         QStringLiteral("national"),
         {},
         30,
         3,
         true},
        {QStringLiteral("Vernis rouge Majorelle"),
         QStringLiteral("Vernis semi-permanent, 10 ml."),
         QStringLiteral("Ongles"),
         75,
         0,
         3,
         QStringLiteral("pickup"),
         {},
         0,
         0,
         false},
    };
    // Runs parallel to products: ids[n] is the document id of products[n], which is how an order
    // line finds its product.
    QStringList ids;
    for (const Product &p : products) {
        ids.append(cloud::generateDocumentId());
        ctx.set(QStringLiteral("products/") + ids.last(),
                {
                    {QStringLiteral("salonId"), ctx.salonId},
                    {QStringLiteral("name"), p.name},
                    {QStringLiteral("description"), p.description},
                    {QStringLiteral("price"), p.price},
                    {QStringLiteral("images"), ValueList()},
                    {QStringLiteral("category"), p.category},
                    {QStringLiteral("stock"), p.stock},
                    {QStringLiteral("lowStockThreshold"), p.threshold},
                    {QStringLiteral("deliveryType"), p.delivery},
                    {QStringLiteral("deliveryCities"), strings(p.cities)},
                    {QStringLiteral("deliveryFee"), p.fee},
                    {QStringLiteral("deliveryDays"), p.days},
                    {QStringLiteral("isActive"), p.active},
                    {QStringLiteral("createdAt"), ctx.daysAgo(90)},
                });
    }

    // One sample order, with its client and products given as indexes instead of document ids.
    struct Order
    {
        // Index into ctx.clients. The orders use values up to 6, so the context must hold at least
        // seven clients.
        int client;
        QList<std::pair<int, qint64>> lines; // product, quantity
        bool delivery;
        bool card;
        QString status;
        qint64 daysAgo;
    };
    // Mixes pending, confirmed, delivered and cancelled orders with both payment methods and both
    // ways of handing over the goods. The lines use product indexes 0 to 3; the inactive product
    // at index 4 is not ordered.
    const QList<Order> orders = {
        {0, {{0, 1}, {3, 2}}, true, true, QStringLiteral("pending"), 0},
        {3, {{1, 3}}, false, false, QStringLiteral("pending"), 1},
        {4, {{0, 2}}, true, false, QStringLiteral("confirmed"), 3},
        {2, {{2, 1}, {1, 1}}, false, true, QStringLiteral("delivered"), 8},
        {6, {{3, 1}}, true, false, QStringLiteral("delivered"), 12},
        {5, {{0, 1}}, true, false, QStringLiteral("cancelled"), 16},
    };
    for (const Order &o : orders) {
        const Client &client = ctx.clients[o.client];
        ValueList items;
        double total = 0;
        for (const auto &[product, quantity] : o.lines) {
            // Name and price are copied into the order beside the product id, so the order can be
            // read without looking the product up.
            items.append(ValueMap{{QStringLiteral("productId"), ids[product]},
                                  {QStringLiteral("name"), products[product].name},
                                  {QStringLiteral("price"), products[product].price},
                                  {QStringLiteral("quantity"), quantity}});
            // Sums the goods alone. The first order has one product at 120 and two at 60, which
            // gives 240.
            total += products[product].price * double(quantity);
        }
        // A flat amount per order, however many lines it has. It equals the fee of 30 set on the
        // argan oil and the rose water, the two products that appear in the delivered-to-address
        // orders; change them together.
        const double fee = o.delivery ? 30.0 : 0.0;
        // The total leaves the delivery fee out and stores it in its own field. For pickup the
        // address key is still written, but with an empty Value.
        ValueMap fields{
            {QStringLiteral("clientName"), client.name},
            {QStringLiteral("clientPhone"), client.phone},
            {QStringLiteral("clientAddress"),
             o.delivery ? Value(QString(QStringLiteral("12 rue Ibnou Mounir, ") + client.city)) : Value()},
            {QStringLiteral("items"), items},
            {QStringLiteral("totalPrice"), total},
            {QStringLiteral("deliveryFee"), fee},
            {QStringLiteral("deliveryMethod"), o.delivery ? QStringLiteral("delivery") : QStringLiteral("pickup")},
            {QStringLiteral("paymentMethod"), o.card ? QStringLiteral("card") : QStringLiteral("cod")},
            {QStringLiteral("status"), o.status},
            {QStringLiteral("createdAt"), ctx.daysAgo(o.daysAgo, 11)},
            {QStringLiteral("salonId"), ctx.salonId},
            {QStringLiteral("clientId"), client.id},
        };
        // Payment fields exist just on card orders; cash orders lack the keys altogether. The
        // amount paid includes delivery, so the first order records 240 + 30 = 270, while the card
        // order collected at the salon records 90 + 45 = 135 with no fee.
        if (o.card) {
            fields.insert(QStringLiteral("paymentStatus"), QStringLiteral("paid"));
            fields.insert(QStringLiteral("paymentAmount"), total + fee);
            fields.insert(QStringLiteral("paymentIntentId"), QStringLiteral("pi_demo_") + randomHex(8));
        }
        ctx.set(QStringLiteral("orders/") + cloud::generateDocumentId(), fields);
    }
}

// Writes five offers that differ in type, conditions, expiry and audience. Each description
// repeats its percentage in words, so the text and discountPercent must be changed together.
void seedDemoOffers(DemoContext &ctx)
{
    // 30 days of 86400 seconds, or 2592000 seconds after the context's current time, not a
    // calendar month.
    const Timestamp inAMonth{ctx.now.seconds + 30 * 86400, 0};
    ctx.set(QStringLiteral("promotions/") + cloud::generateDocumentId(),
            {
                {QStringLiteral("salonId"), ctx.salonId},
                {QStringLiteral("title"), QStringLiteral("Offre de bienvenue")},
                {QStringLiteral("description"), QStringLiteral("15 % sur votre première visite au salon.")},
                {QStringLiteral("type"), QStringLiteral("percent")},
                {QStringLiteral("discountPercent"), 15.0},
                {QStringLiteral("expiresAt"), inAMonth},
                {QStringLiteral("isActive"), true},
                {QStringLiteral("createdAt"), ctx.daysAgo(20)},
                {QStringLiteral("isAiGenerated"), false},
            });
    // Carries its conditions as data: a minimum amount, French day names in lower case and an hour
    // range as text. It has no expiresAt key, so readers of offers have to cope with its absence.
    ctx.set(QStringLiteral("promotions/") + cloud::generateDocumentId(),
            {
                {QStringLiteral("salonId"), ctx.salonId},
                {QStringLiteral("title"), QStringLiteral("Mardis douceur")},
                {QStringLiteral("description"), QStringLiteral("20 % dès 200 MAD le mardi et le mercredi après-midi.")},
                {QStringLiteral("type"), QStringLiteral("conditional")},
                {QStringLiteral("discountPercent"), 20.0},
                {QStringLiteral("isActive"), true},
                {QStringLiteral("createdAt"), ctx.daysAgo(12)},
                {QStringLiteral("isAiGenerated"), false},
                {QStringLiteral("minAmount"), 200.0},
                {QStringLiteral("validDays"), strings({QStringLiteral("mardi"), QStringLiteral("mercredi")})},
                {QStringLiteral("validHoursStart"), QStringLiteral("14:00")},
                {QStringLiteral("validHoursEnd"), QStringLiteral("18:00")},
            });
    // The service is named by its text and not by an id, so this string has to stay identical to
    // the service's name if that is ever changed.
    ctx.set(QStringLiteral("promotions/") + cloud::generateDocumentId(),
            {
                {QStringLiteral("salonId"), ctx.salonId},
                {QStringLiteral("title"), QStringLiteral("Code ÉCLAT")},
                {QStringLiteral("description"), QStringLiteral("25 % sur les soins du visage avec le code ECLAT25.")},
                {QStringLiteral("type"), QStringLiteral("code")},
                {QStringLiteral("discountPercent"), 25.0},
                {QStringLiteral("promoCode"), QStringLiteral("ECLAT25")},
                {QStringLiteral("applicableServiceNames"), strings({QStringLiteral("Soin visage hydratant")})},
                {QStringLiteral("expiresAt"), inAMonth},
                {QStringLiteral("isActive"), true},
                {QStringLiteral("createdAt"), ctx.daysAgo(5)},
                {QStringLiteral("isAiGenerated"), false},
            });
    // An offer that ran out 40 days ago but still has isActive set, which shows that the flag
    // alone does not tell whether an offer is current.
    ctx.set(QStringLiteral("promotions/") + cloud::generateDocumentId(),
            {
                {QStringLiteral("salonId"), ctx.salonId},
                {QStringLiteral("title"), QStringLiteral("Soldes d'été")},
                {QStringLiteral("description"), QStringLiteral("10 % sur toutes les prestations.")},
                {QStringLiteral("type"), QStringLiteral("percent")},
                {QStringLiteral("discountPercent"), 10.0},
                {QStringLiteral("expiresAt"), ctx.daysAgo(40)},
                {QStringLiteral("isActive"), true},
                {QStringLiteral("createdAt"), ctx.daysAgo(100)},
                {QStringLiteral("isAiGenerated"), false},
            });
    // The offer's reason text speaks of at least 10 visits, so this position should keep pointing
    // at a client whose history fits that.
    const Client &loyal = ctx.clients[2];
    // Addressed to a single client through targetedClientId, with the name copied beside it. It is
    // also the one offer marked as AI generated, and so the one with an aiReason.
    ctx.set(QStringLiteral("promotions/") + cloud::generateDocumentId(),
            {
                {QStringLiteral("salonId"), ctx.salonId},
                {QStringLiteral("title"), QStringLiteral("Merci pour votre fidélité")},
                {QStringLiteral("description"), QStringLiteral("15 % pour une cliente fidèle.")},
                {QStringLiteral("type"), QStringLiteral("percent")},
                {QStringLiteral("discountPercent"), 15.0},
                {QStringLiteral("expiresAt"), Timestamp{ctx.now.seconds + 14 * 86400, 0}},
                {QStringLiteral("isActive"), true},
                {QStringLiteral("createdAt"), ctx.daysAgo(2)},
                {QStringLiteral("isAiGenerated"), true},
                {QStringLiteral("aiReason"), QStringLiteral("Cliente fidèle : au moins 10 visites au salon.")},
                {QStringLiteral("targetedClientId"), loyal.id},
                {QStringLiteral("targetedClientName"), loyal.name},
            });
}

// Writes the salon's own supplies to the inventory collection, separate from the products sold in
// the shop.
void seedDemoStock(DemoContext &ctx)
{
    struct Item
    {
        QString name, category, unit;
        qint64 quantity, minimum;
        double price; // 0: none recorded
    };
    // Two rows sit below their minimum, the oxidant with 2 against 4 and the wax with 1 against 2,
    // so the data includes items to restock.
    const QList<Item> items = {
        {QStringLiteral("Shampooing professionnel 1 L"), QStringLiteral("Produit"), QStringLiteral("bouteille"), 8, 3,
         95},
        {QStringLiteral("Oxydant 20 volumes"), QStringLiteral("Produit"), QStringLiteral("litre"), 2, 4, 70},
        {QStringLiteral("Cire orientale"), QStringLiteral("Produit"), QStringLiteral("pot"), 1, 2, 55},
        {QStringLiteral("Gants jetables"), QStringLiteral("Consommable"), QStringLiteral("boîte"), 6, 2, 40},
        {QStringLiteral("Serviettes"), QStringLiteral("Matériel"), QStringLiteral("unité"), 30, 10, 0},
    };
    for (const Item &i : items) {
        ValueMap fields{
            {QStringLiteral("salonId"), ctx.salonId},   {QStringLiteral("name"), i.name},
            {QStringLiteral("category"), i.category},   {QStringLiteral("quantity"), i.quantity},
            {QStringLiteral("minQuantity"), i.minimum}, {QStringLiteral("unit"), i.unit},
        };
        // A price of 0 leaves the key out instead of storing a zero, so the towels get a document
        // without a price and are not shown as costing nothing.
        if (i.price > 0)
            fields.insert(QStringLiteral("price"), i.price);
        fields.insert(QStringLiteral("createdAt"), ctx.daysAgo(30));
        ctx.set(QStringLiteral("inventory/") + cloud::generateDocumentId(), fields);
    }
}

} // namespace velora_cloud::demo
