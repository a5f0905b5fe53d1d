/*
 * Reads the five shop records from sparse or deliberately odd field maps and checks what each one
 * makes of missing, whole and fractional values. A test calls fromMap, compares the resulting
 * fields and, in several cases, calls toMap to check the order of the keys and the types written
 * back. Reading a written map again must give the same map, so a load followed by a save settles
 * after one pass. The tests share only one constant time and do not depend on each other's order.
 * Functions ending in _data supply the rows for the test they are named after.
 */
#include "models/charge_model.h"
#include "models/inventory_model.h"
#include "models/order_model.h"
#include "models/product_model.h"
#include "models/promotion_model.h"

#include <QTest>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// Qt Test keeps column values by their meta type, so both types are declared for use in addColumn
// and QFETCH. The macro has to stand outside any namespace and before the first use of the type as
// a column.
Q_DECLARE_METATYPE(cloud::Value)
Q_DECLARE_METATYPE(cloud::ValueMap)

namespace {

// The second number is a fraction of a second in nanoseconds, here 123.456 ms. A round trip that
// kept whole seconds only would change this value and fail the comparisons.
const Timestamp created{1'741'338'000, 123'456'000};

} // namespace

// Qt Test finds its test functions among the private slots, so a new test has to be declared here
// as a slot to run at all.
class ShopOfferModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productDefaults();
    void wholeNumbersAcceptReals_data();
    void wholeNumbersAcceptReals();
    void productToMap();
    void orderDefaultsAndLines();
    void deliveryLabel_data();
    void deliveryLabel();
    void promotionIsExpired_data();
    void promotionIsExpired();
    void promotionToMap_data();
    void promotionToMap();
    void inventoryDefaultsAndMap();
    void chargeDefaultsAndMap();
    void absentTimesAreTheMomentOfReading();
};

// The id comes from the first argument and not from the map, so it is set even when nothing is
// stored. Three defaults are not zero or empty: a low stock threshold of 5, pickup as delivery
// type, and active. A stored product without isActive therefore counts as active.
void ShopOfferModelTest::productDefaults()
{
    const ProductModel p = ProductModel::fromMap(QStringLiteral("p1"), {});
    QCOMPARE(p.id, QStringLiteral("p1"));
    QVERIFY(p.salonId.isEmpty() && p.name.isEmpty() && p.description.isEmpty() && p.category.isEmpty());
    QCOMPARE(p.price, 0.0);
    QVERIFY(p.images.isEmpty() && p.deliveryCities.isEmpty());
    QCOMPARE(p.stock, qint64(0));
    QCOMPARE(p.lowStockThreshold, qint64(5));
    QCOMPARE(p.deliveryType, QStringLiteral("pickup"));
    QCOMPARE(p.deliveryFee, 0.0);
    QCOMPARE(p.deliveryDays, qint64(0));
    QVERIFY(p.isActive);
}

// Each row stores one field and names the whole number it must be read as. The product fields and
// the order line's quantity share the table because they follow the same rule: the fraction is cut
// off.
void ShopOfferModelTest::wholeNumbersAcceptReals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("stored");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("stock 3.7") << "stock" << Value(3.7) << qint64(3);
    // The negative row tells cutting from the alternatives: rounding down or to the nearest number
    // would both give -4.
    QTest::newRow("stock -3.7 toward zero") << "stock" << Value(-3.7) << qint64(-3);
    QTest::newRow("stock integer") << "stock" << Value(12) << qint64(12);
    QTest::newRow("threshold 2.0") << "lowStockThreshold" << Value(2.0) << qint64(2);
    // Rounding to the nearest number would give 2 here, so this row fails if the conversion starts
    // to round.
    QTest::newRow("delivery days 1.99") << "deliveryDays" << Value(1.99) << qint64(1);
    QTest::newRow("line quantity 2.5") << "quantity" << Value(2.5) << qint64(2);
    // The key is present but its Value is default-made. The line still falls back to a quantity of
    // 1, whereas a product's stock falls back to 0.
    QTest::newRow("line quantity missing") << "quantity" << Value() << qint64(1);
}

void ShopOfferModelTest::wholeNumbersAcceptReals()
{
    QFETCH(QString, key);
    QFETCH(Value, stored);
    QFETCH(qint64, expected);
    // Quantity belongs to an order line and not to a product, so it is read through OrderItem and
    // leaves before the product checks and their toMap comparison.
    if (key == QLatin1String("quantity")) {
        QCOMPARE(OrderItem::fromMap(ValueMap{{key, stored}}).quantity, expected);
        return;
    }
    const ProductModel p = ProductModel::fromMap(QStringLiteral("p1"), ValueMap{{key, stored}});
    // A key other than the first two ends up at deliveryDays. A row for another product field
    // needs its own branch here, or it would be compared with the wrong member.
    const qint64 actual = key == QLatin1String("stock") ? p.stock
        : key == QLatin1String("lowStockThreshold")     ? p.lowStockThreshold
                                                        : p.deliveryDays;
    QCOMPARE(actual, expected);
    // Writing gives the shortened number and not the stored one: a stock of 3.7 is read as 3 and
    // goes out as 3, so a save after a load drops the fraction for good.
    QCOMPARE(p.toMap().value(key), Value(expected));
}

// Only four fields are stored, yet the written map carries the full set, with the defaults filled
// in for the rest.
void ShopOfferModelTest::productToMap()
{
    // Price and fee are given as integers on purpose; the checks below expect them to come out as
    // reals, 90 as 90.0 and 20 as 20.0.
    const ProductModel p = ProductModel::fromMap(QStringLiteral("p1"),
                                                 ValueMap{{QStringLiteral("price"), 90},
                                                          {QStringLiteral("deliveryFee"), 20},
                                                          {QStringLiteral("createdAt"), created},
                                                          {QStringLiteral("images"), ValueList{Value("https://i/1")}}});
    const ValueMap map = p.toMap();
    // Lists are compared position by position, so the order of the fourteen keys is checked as
    // well as their presence. The id is not among them and has to be handed over separately when
    // the map is read again.
    QCOMPARE(map.keys(),
             (QStringList{"salonId", "name", "description", "price", "images", "category", "stock", "lowStockThreshold",
                          "deliveryType", "deliveryCities", "deliveryFee", "deliveryDays", "isActive", "createdAt"}));
    QCOMPARE(map.value(QStringLiteral("price")), Value(90.0));
    QCOMPARE(map.value(QStringLiteral("deliveryFee")), Value(20.0));
    QCOMPARE(map.value(QStringLiteral("stock")), Value(0));
    QCOMPARE(map.value(QStringLiteral("createdAt")), Value(created));
    // The comparison is with the first written map and not with the input, which lacked the
    // defaults. From then on, reading and writing must change nothing.
    QCOMPARE(ProductModel::fromMap(p.id, map).toMap(), map);
}

// The first half reads an order with no fields, the second an order whose lines are themselves
// incomplete.
void ShopOfferModelTest::orderDefaultsAndLines()
{
    const OrderModel empty = OrderModel::fromMap(QStringLiteral("o1"), {});
    QVERIFY(empty.items.isEmpty());
    // Name and phone become empty strings, while the address stays unset, so an order without an
    // address can be told from one with an empty address. The payment status below behaves like
    // the address.
    QVERIFY(empty.clientName.isEmpty() && empty.clientPhone.isEmpty() && !empty.clientAddress);
    QCOMPARE(empty.totalPrice, 0.0);
    QCOMPARE(empty.deliveryFee, 0.0);
    QCOMPARE(empty.deliveryMethod, QStringLiteral("pickup"));
    QCOMPARE(empty.paymentMethod, QStringLiteral("cod"));
    QVERIFY(!empty.paymentStatus);
    QCOMPARE(empty.status, QStringLiteral("pending"));

    // The first line has no quantity and the second no price. The total of 180 is read from its
    // own field, as an integer that becomes 180.0.
    const OrderModel o = OrderModel::fromMap(
        QStringLiteral("o2"),
        ValueMap{{QStringLiteral("items"),
                  ValueList{Value(ValueMap{{QStringLiteral("productId"), "p1"},
                                           {QStringLiteral("name"), "Huile"},
                                           {QStringLiteral("price"), 45},
                                           {QStringLiteral("imageUrl"), "https://i/1"}}),
                            Value(ValueMap{{QStringLiteral("productId"), "p2"}, {QStringLiteral("quantity"), 3}})}},
                 {QStringLiteral("totalPrice"), 180}});
    QCOMPARE(o.items.size(), 2);
    QCOMPARE(o.items[0].productId, QStringLiteral("p1"));
    QCOMPARE(o.items[0].name, QStringLiteral("Huile"));
    QCOMPARE(o.items[0].price, 45.0);
    QCOMPARE(o.items[0].quantity, qint64(1));
    QCOMPARE(o.items[1].quantity, qint64(3));
    QCOMPARE(o.totalPrice, 180.0);
}

// Only the exact word pickup, stored or taken as the default, gives the salon label. Any other
// text in these rows is shown as a delivery.
void ShopOfferModelTest::deliveryLabel_data()
{
    QTest::addColumn<Value>("method");
    QTest::addColumn<QString>("label");
    QTest::newRow("absent") << Value() << "Retrait au salon";
    QTest::newRow("pickup") << Value("pickup") << "Retrait au salon";
    QTest::newRow("delivery") << Value("delivery") << "Livraison";
    // An empty string is a stored value, so the pickup default does not replace it and the label
    // is the delivery one.
    QTest::newRow("empty") << Value("") << "Livraison";
    // The comparison respects case, so a capital letter is enough to turn a pickup into a
    // delivery.
    QTest::newRow("Pickup") << Value("Pickup") << "Livraison";
}

// The method goes in through fromMap instead of being set on the record, so that the absent row
// also covers the default.
void ShopOfferModelTest::deliveryLabel()
{
    QFETCH(Value, method);
    QFETCH(QString, label);
    QCOMPARE(
        OrderModel::fromMap(QStringLiteral("o1"), ValueMap{{QStringLiteral("deliveryMethod"), method}}).deliveryLabel(),
        label);
}

// The rows are placed around the real clock because isExpired takes no time to compare with.
void ShopOfferModelTest::promotionIsExpired_data()
{
    const Timestamp now = Timestamp::now();
    QTest::addColumn<Value>("expiresAt");
    QTest::addColumn<bool>("expired");
    QTest::newRow("one second ago") << Value(Timestamp{now.seconds - 1, now.nanos}) << true;
    // With the nanoseconds dropped the end is still more than 3599 seconds away, so a slow run
    // cannot reach it before the check.
    QTest::newRow("in an hour") << Value(Timestamp{now.seconds + 3600, 0}) << false;
    // A promotion without an end does not expire.
    QTest::newRow("absent") << Value() << false;
}

void ShopOfferModelTest::promotionIsExpired()
{
    QFETCH(Value, expiresAt);
    QFETCH(bool, expired);
    const PromotionModel p =
        PromotionModel::fromMap(QStringLiteral("x"), ValueMap{{QStringLiteral("expiresAt"), expiresAt}});
    QCOMPARE(p.isExpired(), expired);
}

// Seven keys are written in every row, and the optional ones join them only when stored. The
// expected lists therefore have 8, 18 and 7 entries.
void ShopOfferModelTest::promotionToMap_data()
{
    QTest::addColumn<ValueMap>("stored");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("percent, nothing optional")
        << ValueMap{{QStringLiteral("discountPercent"), 15}}
        << QStringList{"salonId",         "title",    "description", "type",
                       "discountPercent", "isActive", "createdAt",   "isAiGenerated"};
    // The eleven optional fields are listed in the reverse of the expected order, so a map that
    // merely kept the order of its input would fail.
    QTest::newRow("everything") << ValueMap{{QStringLiteral("validHoursEnd"), "18:00"},
                                            {QStringLiteral("validHoursStart"), "10:00"},
                                            {QStringLiteral("validDays"), ValueList{Value("lundi")}},
                                            {QStringLiteral("minAmount"), 200},
                                            {QStringLiteral("targetedClientName"), "Nadia"},
                                            {QStringLiteral("targetedClientId"), "u1"},
                                            {QStringLiteral("aiReason"), "win-back"},
                                            {QStringLiteral("expiresAt"), created},
                                            {QStringLiteral("applicableServiceNames"), ValueList{Value("Coupe")}},
                                            {QStringLiteral("promoCode"), "ETE25"},
                                            {QStringLiteral("discountPercent"), 25.5}}
                                << QStringList{"salonId",
                                               "title",
                                               "description",
                                               "type",
                                               "discountPercent",
                                               "promoCode",
                                               "applicableServiceNames",
                                               "expiresAt",
                                               "isActive",
                                               "createdAt",
                                               "isAiGenerated",
                                               "aiReason",
                                               "targetedClientId",
                                               "targetedClientName",
                                               "minAmount",
                                               "validDays",
                                               "validHoursStart",
                                               "validHoursEnd"};
    // Without a discount the key is left out altogether, not written as 0.
    QTest::newRow("no discount") << ValueMap{} << QStringList{"salonId",  "title",     "description",  "type",
                                                              "isActive", "createdAt", "isAiGenerated"};
}

void ShopOfferModelTest::promotionToMap()
{
    QFETCH(ValueMap, stored);
    QFETCH(QStringList, keys);
    // A promotion without createdAt takes the time of reading, so a fixed one keeps the result the
    // same from run to run.
    stored.insert(QStringLiteral("createdAt"), created);
    const PromotionModel p = PromotionModel::fromMap(QStringLiteral("x"), stored);
    const ValueMap map = p.toMap();
    QCOMPARE(map.keys(), keys);
    // The first row stores 15 as an integer and must still write a real. The check is conditional
    // because the last row writes no discount.
    if (map.contains(QStringLiteral("discountPercent")))
        QCOMPARE(map.value(QStringLiteral("discountPercent")).type(), Value::Type::Double);
    if (map.contains(QStringLiteral("minAmount")))
        QCOMPARE(map.value(QStringLiteral("minAmount")), Value(200.0));
    // This also shows that optional fields left out by the first write stay absent after another
    // read.
    QCOMPARE(PromotionModel::fromMap(p.id, map).toMap(), map);
}

// Price is the one optional field here: without it seven keys are written, and with it an eighth
// appears between unit and createdAt.
void ShopOfferModelTest::inventoryDefaultsAndMap()
{
    const InventoryModel i =
        InventoryModel::fromMap(QStringLiteral("i1"), ValueMap{{QStringLiteral("createdAt"), created}});
    QCOMPARE(i.category, QStringLiteral("Produit"));
    QCOMPARE(i.quantity, qint64(0));
    QCOMPARE(i.minQuantity, qint64(2));
    QCOMPARE(i.unit, QStringLiteral("unité"));
    QVERIFY(!i.price);
    QCOMPARE(i.toMap().keys(),
             (QStringList{"salonId", "name", "category", "quantity", "minQuantity", "unit", "createdAt"}));

    // No createdAt is stored this time, so only the presence of its key is checked below, not its
    // value.
    const InventoryModel priced = InventoryModel::fromMap(
        QStringLiteral("i2"), ValueMap{{QStringLiteral("price"), 30}, {QStringLiteral("minQuantity"), 4}});
    QCOMPARE(priced.price, std::optional<double>(30.0));
    QCOMPARE(priced.minQuantity, qint64(4));
    const ValueMap map = priced.toMap();
    QCOMPARE(map.keys(),
             (QStringList{"salonId", "name", "category", "quantity", "minQuantity", "unit", "price", "createdAt"}));
    QCOMPARE(map.value(QStringLiteral("price")), Value(30.0));
    QCOMPARE(map.value(QStringLiteral("minQuantity")), Value(4));
}

// The default month is a fixed 1 and not the current month, while the default year is the current
// one. A charge stored without either lands in the first month of this year.
void ShopOfferModelTest::chargeDefaultsAndMap()
{
    const ChargeModel c = ChargeModel::fromMap(QStringLiteral("c1"), ValueMap{{QStringLiteral("amount"), 3500}});
    QCOMPARE(c.category, QStringLiteral("Variable"));
    QCOMPARE(c.type, QStringLiteral("Autre"));
    QCOMPARE(c.month, qint64(1));
    QCOMPARE(c.year, qint64(QDate::currentDate().year()));
    QCOMPARE(c.amount, 3500.0);
    const ValueMap map = c.toMap();
    QCOMPARE(map.keys(), (QStringList{"salonId", "label", "category", "type", "amount", "month", "year", "createdAt"}));
    QCOMPARE(map.value(QStringLiteral("amount")), Value(3500.0));
    QCOMPARE(map.value(QStringLiteral("month")), Value(1));
    QCOMPARE(ChargeModel::fromMap(c.id, map).toMap(), map);
}

// A record without createdAt takes the time at which it was read, so its value is caught between
// two clock readings.
void ShopOfferModelTest::absentTimesAreTheMomentOfReading()
{
    const Timestamp before = Timestamp::now();
    const Timestamp times[] = {ProductModel::fromMap(QStringLiteral("a"), {}).createdAt,
                               OrderModel::fromMap(QStringLiteral("a"), {}).createdAt,
                               PromotionModel::fromMap(QStringLiteral("a"), {}).createdAt,
                               InventoryModel::fromMap(QStringLiteral("a"), {}).createdAt,
                               ChargeModel::fromMap(QStringLiteral("a"), {}).createdAt};
    const Timestamp after = Timestamp::now();
    // Both bounds are inclusive because the clock may not advance between two readings.
    for (const Timestamp &t : times)
        QVERIFY(before <= t && t <= after);
}

// Builds a main function with a QCoreApplication and no GUI. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ShopOfferModelTest)
#include "shop_offer_model_test.moc"
