// The rules behind the catalogue and offers pages, without their widgets.
#include "screens/promotions/offer_settings.h"
#include "screens/promotions/promotion_dialog.h"
#include "screens/promotions/promotion_draft.h"
#include "screens/promotions/promotion_filter.h"
#include "screens/promotions/promotion_list_model.h"
#include "screens/services_packs/option_steps.h"
#include "screens/services_packs/pack_pricing.h"
#include "screens/services_packs/service_filter.h"
#include "screens/services_packs/service_form.h"
#include "screens/services_packs/service_members.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// Qt Test carries table columns as QMetaType values, so these types are declared before the first
// addColumn that names them. The macro has to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(PromotionDraft)

namespace {

// Builds the smallest service entry the filter can read. Without a category the key is left out
// rather than set to null, so rows can cover an entry that lacks it.
ValueMap service(const QString &name, const std::optional<QString> &category, bool clientOnly = false)
{
    ValueMap entry{{QStringLiteral("name"), name}};
    if (category)
        entry.insert(QStringLiteral("category"), *category);
    // A visibleTo list holding a client is what sets a client-only entry apart. A null under the
    // same key is covered by a row of its own in serviceFilter_data.
    if (clientOnly)
        entry.insert(QStringLiteral("visibleTo"), ValueList{QStringLiteral("client-1")});
    return entry;
}

// The services given here are names, not identifiers: ServiceMembers::ranked matches them against
// the entry's "name".
TeamMemberModel member(const QString &id, const QString &name, const QStringList &services, bool active = true)
{
    TeamMemberModel m;
    m.id = id;
    m.name = name;
    m.assignedServiceNames = services;
    m.isActive = active;
    return m;
}

// Reducing members to identifiers lets one QCOMPARE check both who is listed and in which order.
QStringList idsOf(const QList<TeamMemberModel> &members)
{
    QStringList ids;
    for (const TeamMemberModel &m : members)
        ids.append(m.id);
    return ids;
}

// The expiry is an offset from kNow: -1 is one second past, 0 is this very instant, 60 is a minute
// ahead. Without an offset expiresAt stays unset and the offer has no end.
PromotionModel promotion(const QString &id, bool active, bool generated, std::optional<qint64> expiresInSeconds = {})
{
    PromotionModel p;
    p.id = id;
    p.title = id;
    p.isActive = active;
    p.isAiGenerated = generated;
    // The number repeats the seconds of kNow, which is declared further down. The two must change
    // together, or the offsets no longer count from the tests' present.
    if (expiresInSeconds)
        p.expiresAt = cloud::Timestamp{1750000000 + *expiresInSeconds, 0};
    return p;
}

// A fixed present handed to PromotionCounts::of and PromotionDraft::publish, so the results do not
// depend on the day the tests run.
const cloud::Timestamp kNow{1750000000, 0};

} // namespace

// Table-driven tests of the rules. Qt Test runs a slot ending in _data first, then calls the slot
// of the same name once per row; QFETCH finds a column by name and type, so a renamed column must
// change in both slots. The slots share no state and can run alone or in any order.
class CatalogueLogicTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The "listed" column holds positions in the full list, not in the filtered one, so a caller
    // can go from a shown card back to the stored entry even when two services share a name.
    void serviceFilter_data()
    {
        QTest::addColumn<QList<ValueMap>>("services");
        QTest::addColumn<std::optional<QString>>("category");
        QTest::addColumn<bool>("customOnly");
        QTest::addColumn<QStringList>("pills");
        QTest::addColumn<bool>("hasCustom");
        QTest::addColumn<QList<qsizetype>>("listed");
        // Position 3 is the client-only entry and position 1 has no category. Coiffure occurs
        // twice, at 0 and 4, but must give a single pill.
        const QList<ValueMap> mixed{service("Coupe", QStringLiteral("Coiffure")), service("Sans", std::nullopt),
                                    service("Ongles", QStringLiteral("Ongles")),
                                    service("Sur mesure", QStringLiteral("Personnalisé"), true),
                                    service("Brushing", QStringLiteral("Coiffure"))};
        // With no category chosen the entry without one is listed too, while position 3 is held
        // back although its category is set.
        QTest::newRow("all") << mixed << std::optional<QString>() << false << QStringList{"Coiffure", "Ongles"} << true
                             << QList<qsizetype>{0, 1, 2, 4};
        QTest::newRow("one category") << mixed << std::optional<QString>(QStringLiteral("Coiffure")) << false
                                      << QStringList{"Coiffure", "Ongles"} << true << QList<qsizetype>{0, 4};
        QTest::newRow("client-only") << mixed << std::optional<QString>() << true << QStringList{"Coiffure", "Ongles"}
                                     << true << QList<qsizetype>{3};
        // A chosen category that no entry bears gives an empty list; the filter does not fall back
        // to showing everything.
        QTest::newRow("category with no entry left")
            << mixed << std::optional<QString>(QStringLiteral("Visage")) << false << QStringList{"Coiffure", "Ongles"}
            << true << QList<qsizetype>{};
        // The list is empty yet hasCustom is true: client-only entries have to be asked for with
        // customOnly, and their category makes no pill.
        const QList<ValueMap> onlyCustom{service("A", QStringLiteral("Personnalisé"), true)};
        QTest::newRow("only client-only, all")
            << onlyCustom << std::optional<QString>() << false << QStringList{} << true << QList<qsizetype>{};
        QTest::newRow("empty") << QList<ValueMap>{} << std::optional<QString>() << false << QStringList{} << false
                               << QList<qsizetype>{};
        // The key is present but null, so a test for the key alone would wrongly count this entry
        // as client-only.
        ValueMap nullVisible = service("Null", QStringLiteral("Visage"));
        nullVisible.insert(QStringLiteral("visibleTo"), Value());
        QTest::newRow("visibleTo null is ordinary") << QList<ValueMap>{nullVisible} << std::optional<QString>() << false
                                                    << QStringList{"Visage"} << false << QList<qsizetype>{0};
    }

    void serviceFilter()
    {
        QFETCH(QList<ValueMap>, services);
        QFETCH(std::optional<QString>, category);
        QFETCH(bool, customOnly);
        QFETCH(QStringList, pills);
        QFETCH(bool, hasCustom);
        QFETCH(QList<qsizetype>, listed);
        // Pills and hasCustom are worked out from the whole list, without the current choice, so
        // choosing a category does not make the other pills disappear.
        QCOMPARE(ServiceFilter::categoryPills(services), pills);
        QCOMPARE(ServiceFilter::hasClientOnly(services), hasCustom);
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The same is done for the list literals in later comparisons.
        QCOMPARE((ServiceFilter{category, customOnly}.listed(services)), listed);
    }

    // The discount is (original - price) / original in percent, rounded to the nearest whole
    // number: (180 - 150) / 180 is 16.67, hence 17.
    void packDiscount_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("original");
        QTest::addColumn<int>("discount");
        QTest::newRow("16.67 rounds to 17") << 150.0 << 180.0 << 17;
        QTest::newRow("same price") << 180.0 << 180.0 << 0;
        // A pack dearer than its services gives a negative result, not zero: -20 / 180 is -11.1,
        // hence -11.
        QTest::newRow("dearer") << 200.0 << 180.0 << -11;
        // 1 / 200 is exactly 0.5 percent, and the half rounds up to 1. The next row, 0.8 / 200 or
        // 0.4 percent, rounds down to 0.
        QTest::newRow("half a percent away from zero") << 199.0 << 200.0 << 1;
        QTest::newRow("under half a percent") << 199.2 << 200.0 << 0;
        // An original price of zero would mean dividing by zero; the result is defined as no
        // discount.
        QTest::newRow("no original") << 100.0 << 0.0 << 0;
        QTest::newRow("free pack") << 0.0 << 100.0 << 100;
        // NaN has to be caught before the conversion to int, which C++ leaves undefined for it.
        QTest::newRow("not a number") << std::nan("") << 100.0 << 0;
    }

    void packDiscount()
    {
        QFETCH(double, price);
        QFETCH(double, original);
        QFETCH(int, discount);
        QCOMPARE(PackPricing::discountPercent(price, original), discount);
    }

    void packOriginalPrice()
    {
        // The sum is 100 for A, 80.5 for B and nothing for C, so 180.5; the 999 of the second A
        // must not enter it. B is found although its name is stored under "title".
        QList<ValueMap> services{
            ValueMap{{QStringLiteral("name"), QStringLiteral("A")}, {QStringLiteral("price"), 100}},
            ValueMap{{QStringLiteral("name"), QStringLiteral("A")}, {QStringLiteral("price"), 999}},
            ValueMap{{QStringLiteral("title"), QStringLiteral("B")}, {QStringLiteral("price"), 80.5}},
            ValueMap{{QStringLiteral("name"), QStringLiteral("C")}}};
        // The first service of a name counts once; a missing service or price adds nothing.
        QCOMPARE(PackPricing::originalPrice({"A", "B", "C", "Gone"}, services), 180.5);
        // The blanks around the category must be trimmed away, or the filter would show it as a
        // different category.
        services.append(ValueMap{{QStringLiteral("name"), QStringLiteral("D")},
                                 {QStringLiteral("category"), QStringLiteral(" Visage ")}});
        // Both entries named A get the same category, which must come out once. B and C have none
        // and add no blank item to the list.
        services[0].insert(QStringLiteral("category"), QStringLiteral("Coiffure"));
        services[1].insert(QStringLiteral("category"), QStringLiteral("Coiffure"));
        QCOMPARE(PackPricing::filterCategories(services), (QStringList{"Coiffure", "Visage"}));
    }

    // The expected lists hold m1, m2, m3 and m5 in varying order. The priority list changes the
    // order but cannot bring in a member who is inactive or does not offer the service.
    void priorityRanking_data()
    {
        QTest::addColumn<ValueList>("priority");
        QTest::addColumn<QStringList>("ranked");
        QTest::newRow("no list keeps the team's order") << ValueList{} << QStringList{"m1", "m2", "m3", "m5"};
        QTest::newRow("ranked first, others after") << ValueList{"m3", "m1"} << QStringList{"m3", "m1", "m2", "m5"};
        // m4 is inactive and "gone" matches nobody, so both are skipped and m2 takes the first
        // place. The members not ranked follow in team order.
        QTest::newRow("inactive and gone left out")
            << ValueList{"m4", "gone", "m2"} << QStringList{"m2", "m1", "m3", "m5"};
        // The team page writes names; one name ranks every member who bears it.
        QTest::newRow("names as the team page writes them")
            << ValueList{"Zoé", "Hind"} << QStringList{"m5", "m3", "m1", "m2"};
        // m2 is placed by identifier, then m3 by name. The last name belongs to m1 and m2, but m2
        // already has its place, so just m1 is added; m5, unranked, closes the list.
        QTest::newRow("names and identifiers mixed")
            << ValueList{"m2", "Hind", "Amal"} << QStringList{"m2", "m3", "m1", "m5"};
    }

    void priorityRanking()
    {
        QFETCH(ValueList, priority);
        QFETCH(QStringList, ranked);
        // m4 offers the service but is inactive, m6 is active but offers another one; neither may
        // appear. m1 and m2 share a name, so a ranking by name has to find both.
        const QList<TeamMemberModel> team{
            member("m1", "Amal", {"Coupe"}),         member("m2", "Amal", {"Coupe"}),
            member("m3", "Hind", {"Coupe", "Soin"}), member("m4", "Inès", {"Coupe"}, false),
            member("m5", "Zoé", {"Coupe"}),          member("m6", "Nora", {"Soin"})};
        ValueMap entry{{QStringLiteral("name"), QStringLiteral("Coupe")}};
        // The row with an empty list leaves the key out altogether, as in an entry whose order was
        // never set.
        if (!priority.isEmpty())
            entry.insert(QStringLiteral("memberPriority"), priority);
        QCOMPARE(idsOf(ServiceMembers::ranked(entry, team)), ranked);
    }

    // Two services of one name: the move rewrites the entry of the card, not the first of that name.
    void priorityMoveAddressesThePosition()
    {
        // Both entries bear the same name, so a search by name would stop at position 0. Its "x"
        // matches no member and shows whether that entry was touched.
        const QList<ValueMap> services{
            ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")},
                     {QStringLiteral("memberPriority"), ValueList{"x"}}},
            ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")}, {QStringLiteral("duration"), 45}}};
        const QList<TeamMemberModel> members{member("m1", "Amal", {"Coupe"}), member("m2", "Hind", {"Coupe"})};
        // The arguments are the list, the entry's position in it, the members in the order shown,
        // the row to move and the step. Row 1 moved by -1 puts m2 above m1.
        const auto moved = ServiceMembers::moved(services, 1, members, 1, -1);
        QVERIFY(moved);
        QCOMPARE(moved->at(0), services.at(0));
        // This entry had no stored order, so the whole shown order is written, as identifiers.
        QCOMPARE(moved->at(1).value(QStringLiteral("memberPriority")), Value(ValueList{"m2", "m1"}));
        // ValueMap keeps the order of insertion: the existing keys hold their places and the new
        // one goes last.
        QCOMPARE(moved->at(1).keys(), (QStringList{"name", "duration", "memberPriority"}));
        // A move past the top, a move past the bottom and a position beyond the two entries each
        // return nothing instead of an unchanged list, so the caller can tell there is nothing to
        // write.
        QVERIFY(!ServiceMembers::moved(services, 1, members, 0, -1));
        QVERIFY(!ServiceMembers::moved(services, 1, members, 1, +1));
        QVERIFY(!ServiceMembers::moved(services, 2, members, 1, -1));
    }

    // Entries naming no member of the card (a name the team page wrote for an inactive member, an
    // unknown identifier) keep their places; those naming a card member take the new order.
    void priorityMoveKeepsWhatItDoesNotShow()
    {
        // The stored list has five places. Places 1, 3 and 4 name members of the card, one of them
        // twice by name; places 0 and 2 do not.
        const QList<ValueMap> services{
            ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")},
                     {QStringLiteral("memberPriority"), ValueList{"Inès", "Hind", "gone", "m1", "Hind"}}}};
        const QList<TeamMemberModel> members{member("m3", "Hind", {"Coupe"}), member("m1", "Amal", {"Coupe"}),
                                             member("m5", "Zoé", {"Coupe"})};
        // Moving row 2 up turns m3, m1, m5 into m3, m5, m1. These fill places 1, 3 and 4 in turn,
        // which also replaces the repeated name and leaves identifiers in its stead.
        const auto moved = ServiceMembers::moved(services, 0, members, 2, -1);
        QVERIFY(moved);
        QCOMPARE(moved->at(0).value(QStringLiteral("memberPriority")),
                 Value(ValueList{"Inès", "m3", "gone", "m5", "m1"}));
    }

    // Steps and choices are addressed by position, so the list must keep its length and order even
    // around elements it cannot read.
    void optionSteps()
    {
        OptionSteps steps(
            ValueList{ValueMap{{QStringLiteral("id"), QStringLiteral("s")}, {QStringLiteral("label"), "L"}},
                      QStringLiteral("not a step")});
        // A step without choices gets an empty list; an element that is no map stays as it was.
        QCOMPARE(steps.toList().at(0).toMap().value(QStringLiteral("choices")), Value(ValueList{}));
        QCOMPARE(steps.toList().at(1), Value(QStringLiteral("not a step")));
        // The number becomes part of the new choice's identifier, "c42". Since the caller supplies
        // it, the test can know the result beforehand.
        steps.addChoice(0, 42);
        // A modifier may be negative, here taking 15 off the price, and is stored as a whole
        // number. Setting it must not disturb the order of the choice's keys.
        steps.setChoiceModifier(0, 0, QStringLiteral("priceModifier"), -15);
        QCOMPARE(steps.choices(0).at(0).toMap().keys(),
                 (QStringList{"id", "label", "priceModifier", "durationModifier"}));
        QCOMPARE(steps.choices(0).at(0).toMap().value(QStringLiteral("id")), Value(QStringLiteral("c42")));
        QCOMPARE(steps.choices(0).at(0).toMap().value(QStringLiteral("priceModifier")), Value(qint64(-15)));

        // Calling ensureFirstStep twice must leave one step: it adds a step to an empty list and
        // does nothing once there is one.
        OptionSteps empty;
        empty.ensureFirstStep();
        empty.ensureFirstStep();
        QCOMPARE(empty.size(), 1);
        QCOMPARE(empty.step(0).value(QStringLiteral("id")), Value(QStringLiteral("step1")));

        // Locked choices cannot be edited or removed one by one.
        OptionSteps locked(ValueList{
            ValueMap{{QStringLiteral("choices"),
                      ValueList{ValueMap{{QStringLiteral("isGallery"), true}, {QStringLiteral("label"), "G"}}}}}});
        // Taken after construction, since the constructor may itself fill in missing lists. What
        // differs afterwards can then come just from the two calls below, which must be ignored
        // because isGallery locks the choice.
        const ValueList before = locked.toList();
        locked.setChoiceLabel(0, 0, QStringLiteral("changed"));
        locked.removeChoice(0, 0);
        QCOMPARE(locked.toList(), before);
    }

    // Each row gives the keys it is about and leaves the rest out, so the other columns show the
    // defaults: an empty price, 30 for the duration, Coiffure as category and "none" as payment
    // mode.
    void serviceFormOpens_data()
    {
        QTest::addColumn<ValueMap>("entry");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("percentage");
        // The text follows the stored type: a real 25.0 reads "25.0", the integer 25 in the next
        // row reads "25". This lets an untouched field be recognised as unchanged when the form is
        // saved.
        QTest::newRow("real price shows one decimal") << ValueMap{{QStringLiteral("price"), 25.0}} << "25.0"
                                                      << "30"
                                                      << "Coiffure"
                                                      << "none"
                                                      << "";
        QTest::newRow("integer price as stored")
            << ValueMap{{QStringLiteral("price"), qint64(25)}, {QStringLiteral("duration"), 45}} << "25"
            << "45"
            << "Coiffure"
            << "none"
            << "";
        QTest::newRow("known category kept") << ValueMap{{QStringLiteral("category"), QStringLiteral("Ongles")}} << ""
                                             << "30"
                                             << "Ongles"
                                             << "none"
                                             << "";
        // The category of client-only services is not kept by the form, so the default takes its
        // place.
        QTest::newRow("client-only category replaced")
            << ValueMap{{QStringLiteral("category"), QStringLiteral("Personnalisé")}} << ""
            << "30"
            << "Coiffure"
            << "none"
            << "";
        // A mode the form does not know opens as "none" rather than being carried along as text.
        QTest::newRow("older mode read as none")
            << ValueMap{{QStringLiteral("paymentMode"), QStringLiteral("fixed_above")}} << ""
            << "30"
            << "Coiffure"
            << "none"
            << "";
        QTest::newRow("percentage with decimals shown as stored")
            << ValueMap{{QStringLiteral("paymentMode"), QStringLiteral("percentage")},
                        {QStringLiteral("paymentValue"), 12.5}}
            << ""
            << "30"
            << "Coiffure"
            << "percentage"
            << "12.5";
        // The mode stays "percentage" though its value is zero; just the field is left blank.
        QTest::newRow("zero percentage shows nothing")
            << ValueMap{{QStringLiteral("paymentMode"), QStringLiteral("percentage")},
                        {QStringLiteral("paymentValue"), 0}}
            << ""
            << "30"
            << "Coiffure"
            << "percentage"
            << "";
    }

    void serviceFormOpens()
    {
        QFETCH(ValueMap, entry);
        QFETCH(QString, price);
        QFETCH(QString, duration);
        QFETCH(QString, category);
        QFETCH(QString, mode);
        QFETCH(QString, percentage);
        const ServiceForm form = ServiceForm::open(entry, QStringLiteral("femme"), {});
        QCOMPARE(form.priceText, price);
        QCOMPARE(form.durationText, duration);
        QCOMPARE(form.category, category);
        QCOMPARE(form.paymentMode, mode);
        QCOMPARE(form.percentageText, percentage);
    }

    void newServiceSaves()
    {
        ServiceForm form = ServiceForm::open(std::nullopt, QStringLiteral("homme"), {});
        // Passing no entry opens the form for a new service. Its name is empty, and that alone
        // keeps it from being saved, since a blank price is valid.
        QVERIFY(!form.canSave());
        form.name = QStringLiteral("  Barbe  ");
        QVERIFY(form.canSave());
        // The keys come in a fixed order. assignedMembers is written even when empty, while
        // paymentValue is left out because the mode is "none".
        const ValueMap entry = form.toEntry();
        QCOMPARE(entry.keys(),
                 (QStringList{"name", "price", "duration", "category", "assignedMembers", "paymentMode"}));
        QCOMPARE(entry.value(QStringLiteral("name")), Value(QStringLiteral("Barbe")));
        // The untouched price field is saved as the real number 0.0, the untouched duration as the
        // whole number 30.
        QCOMPARE(entry.value(QStringLiteral("price")), Value(0.0));
        QCOMPARE(entry.value(QStringLiteral("duration")), Value(qint64(30)));
        QCOMPARE(entry.value(QStringLiteral("category")), Value(QStringLiteral("Coiffure")));
        QCOMPARE(entry.value(QStringLiteral("assignedMembers")), Value(ValueList{}));
        QCOMPARE(entry.value(QStringLiteral("paymentMode")), Value(QStringLiteral("none")));
    }

    void servicePriceField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Value>("stored");
        QTest::newRow("decimal") << "12.5" << true << Value(12.5);
        QTest::newRow("empty is zero") << "" << true << Value(0.0);
        QTest::newRow("nan") << "nan" << false << Value();
        QTest::newRow("inf") << "inf" << false << Value();
        QTest::newRow("negative") << "-5" << false << Value();
        // A decimal comma is refused here, unlike in the percentage and minimum of a promotion,
        // where "12,5" is read as 12.5.
        QTest::newRow("comma") << "12,5" << false << Value();
    }

    void servicePriceField()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(Value, stored);
        ServiceForm form = ServiceForm::open(std::nullopt, QStringLiteral("femme"), {});
        // With the name filled in, canSave depends on the price alone and must agree with
        // priceIsValid.
        form.name = QStringLiteral("Soin");
        form.priceText = text;
        QCOMPARE(form.priceIsValid(), valid);
        QCOMPARE(form.canSave(), valid);
        if (valid)
            QCOMPARE(form.toEntry().value(QStringLiteral("price")), stored);
    }

    // Editing keeps what the editor does not know, in its place; untouched numbers keep their stored form.
    void serviceEditKeepsTheEntry()
    {
        // zIndex and visibleTo stand for keys the form does not edit. There is no category, and
        // the price is an integer, so the test can see what gets added and what gets converted.
        const ValueMap stored{{QStringLiteral("name"), QStringLiteral("Balayage")},
                              {QStringLiteral("zIndex"), qint64(3)},
                              {QStringLiteral("price"), qint64(400)},
                              {QStringLiteral("duration"), 90},
                              {QStringLiteral("visibleTo"), ValueList{QStringLiteral("c1")}},
                              {QStringLiteral("paymentMode"), QStringLiteral("percentage")},
                              {QStringLiteral("paymentValue"), 12.5},
                              {QStringLiteral("assignedMembers"), ValueList{"Amal", "Gone"}},
                              {QStringLiteral("isComplex"), true},
                              {QStringLiteral("options"), ValueList{ValueMap{{QStringLiteral("id"), "s"}}}}};
        ServiceForm form = ServiceForm::open(stored, QStringLiteral("femme"),
                                             {member("m1", "Amal", {}), member("m2", "Hind", {}, false)});
        // Assignment goes by the member's name, not the identifier, and works for an inactive
        // member too.
        form.toggleAssigned(QStringLiteral("Hind"), true);
        // Switching the options off removes both "isComplex" and "options" from the saved entry.
        form.optionsOn = false;
        const ValueMap entry = form.toEntry();
        // The remaining keys keep their stored order; the category, which was missing, is filled
        // with the default and goes last.
        QCOMPARE(entry.keys(),
                 (QStringList{"name", "zIndex", "price", "duration", "visibleTo", "paymentMode", "paymentValue",
                              "assignedMembers", "category"}));
        // The price text was not changed, so the stored integer 400 is written back as it was and
        // does not turn into 400.0.
        QCOMPARE(entry.value(QStringLiteral("price")), Value(qint64(400)));
        QCOMPARE(entry.value(QStringLiteral("paymentValue")), Value(12.5));
        // Names of no member are dropped; an inactive member's name stays.
        QCOMPARE(entry.value(QStringLiteral("assignedMembers")), Value(ValueList{"Amal", "Hind"}));

        // Once edited, the price is read from its text and saved as a real number. The same form
        // can be saved again: toEntry does not use it up.
        form.priceText = QStringLiteral("410");
        // paymentValue belongs to the percentage mode, so leaving that mode must remove the stored
        // 12.5.
        form.paymentMode = QStringLiteral("full");
        const ValueMap changed = form.toEntry();
        QCOMPARE(changed.value(QStringLiteral("price")), Value(410.0));
        QVERIFY(!changed.contains(QStringLiteral("paymentValue")));
    }

    void promotionCounts_data()
    {
        QTest::addColumn<QList<PromotionModel>>("promotions");
        QTest::addColumn<bool>("showInactive");
        QTest::addColumn<QList<int>>("counts"); // active, total, shown, hidden, smart, manual
        QTest::newRow("none") << QList<PromotionModel>{} << false << QList<int>{0, 0, 0, 0, 0, 0};
        const QList<PromotionModel> three{promotion("on", true, false), promotion("off", false, false),
                                          promotion("expired", true, false, -1)};
        // The expired offer still has isActive set but counts as hidden. Smart and manual count
        // the shown offers, so with one shown out of three they are 0 and 1.
        QTest::newRow("one off, one expired") << three << false << QList<int>{1, 3, 1, 2, 0, 1};
        // Showing inactive offers moves the hidden ones into shown and manual. The active count
        // stays 1, as it does not depend on the switch.
        QTest::newRow("all shown") << three << true << QList<int>{1, 3, 3, 0, 0, 3};
        const QList<PromotionModel> smart{promotion("s1", true, true), promotion("s2", false, true),
                                          promotion("m", true, false, 60)};
        // s1 and m are running, m for another minute, and s2 is switched off: two shown, one
        // hidden, and the shown ones split into one smart and one manual.
        QTest::newRow("smart ones") << smart << false << QList<int>{2, 3, 2, 1, 1, 1};
        // An offer whose expiry equals the present still counts as active; it ends once that
        // instant has passed.
        QTest::newRow("expiring this instant")
            << QList<PromotionModel>{promotion("now", true, false, 0)} << false << QList<int>{1, 1, 1, 0, 0, 1};
    }

    void promotionCounts()
    {
        QFETCH(QList<PromotionModel>, promotions);
        QFETCH(bool, showInactive);
        QFETCH(QList<int>, counts);
        const PromotionCounts got = PromotionCounts::of(promotions, showInactive, kNow);
        QCOMPARE((QList<int>{got.active, got.total, got.shown, got.hidden, got.smart, got.manual}), counts);
    }

    // A new list changes the rows in place: the model stays consistent for its views.
    void promotionRowsChangeInPlace()
    {
        PromotionListModel model;
        // The tester is attached before the first rows arrive, so it follows both updates and
        // reports an inconsistent signal or index as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPromotions({promotion("a", true, false), promotion("b", true, false), promotion("c", true, false)});
        // The spies start after the first fill, so they count just the signals of the second
        // update.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // From a, b, c to c, d, a: b is removed, d is inserted, c moves ahead of a, and c is also
        // switched off. One update thus covers removal, insertion, reordering and changed content.
        model.setPromotions({promotion("c", false, false), promotion("d", true, false), promotion("a", true, false)});
        // A reset would make views drop their selection and scroll position, so the new list has
        // to be reached by row changes alone.
        QCOMPARE(resets.count(), 0);
        QStringList ids;
        for (const PromotionModel &p : model.promotions())
            ids.append(p.id);
        QCOMPARE(ids, (QStringList{"c", "d", "a"}));
        QVERIFY(!model.promotions().at(0).isActive);
        // A lower bound, so the model stays free in how it splits its dataChanged signals.
        QVERIFY(changes.count() >= 2);
    }

    // "expected" lists just the keys a row is about; other stored keys are not checked. "absent"
    // names keys that must not be stored, and the single entry "*" marks a draft that yields
    // neither a promotion nor an error.
    void publication_data()
    {
        QTest::addColumn<PromotionDraft>("draft");
        QTest::addColumn<QString>("error");
        QTest::addColumn<ValueMap>("expected"); // keys that must hold these values
        QTest::addColumn<QStringList>("absent");

        // The code is trimmed, upper-cased and used as the title too, in place of the one typed.
        // The chosen service is not stored, although allServices is off.
        PromotionDraft code;
        code.type = QStringLiteral("code");
        code.code = QStringLiteral("  bienvenue20 ");
        code.title = QStringLiteral("typed before");
        code.percent = QStringLiteral("20");
        code.allServices = false;
        code.services = {QStringLiteral("Coupe")};
        QTest::newRow("code upper-cased, title ignored") << code << QString()
                                                         << ValueMap{{QStringLiteral("title"), "BIENVENUE20"},
                                                                     {QStringLiteral("promoCode"), "BIENVENUE20"},
                                                                     {QStringLiteral("type"), "code"},
                                                                     {QStringLiteral("discountPercent"), 20.0}}
                                                         << QStringList{"applicableServiceNames", "minAmount"};

        // With allServices off and nothing chosen, the key is left out instead of holding an empty
        // list. The title is trimmed and the comma read as a decimal point.
        PromotionDraft comma;
        comma.title = QStringLiteral(" Été ");
        comma.percent = QStringLiteral("12,5");
        comma.allServices = false;
        QTest::newRow("decimal comma; specific but none chosen")
            << comma << QString()
            << ValueMap{{QStringLiteral("title"), "Été"},
                        {QStringLiteral("discountPercent"), 12.5},
                        {QStringLiteral("description"), ""},
                        {QStringLiteral("isActive"), true},
                        {QStringLiteral("isAiGenerated"), false}}
            << QStringList{"applicableServiceNames", "promoCode", "expiresAt", "validDays"};

        PromotionDraft specific = comma;
        specific.services = {QStringLiteral("Soin"), QStringLiteral("Coupe")};
        QTest::newRow("services in the order chosen")
            << specific << QString() << ValueMap{{QStringLiteral("applicableServiceNames"), ValueList{"Soin", "Coupe"}}}
            << QStringList{};

        // Gives a draft with a valid title, so that the percentage alone decides. Despite its name
        // it also serves rows that are accepted, and later drafts start from it.
        const auto refused = [](QString percent) {
            PromotionDraft d;
            d.title = QStringLiteral("T");
            d.percent = std::move(percent);
            return d;
        };
        const QString percentError = QStringLiteral("Le pourcentage doit être un nombre entre 1 et 100.");
        // The limits as the rows fix them: anything above zero passes, 0 does not, 100 is still
        // accepted and 100.01 is not.
        QTest::newRow("0.5 passes") << refused("0.5") << QString() << ValueMap{{"discountPercent", 0.5}}
                                    << QStringList{};
        QTest::newRow("100 passes") << refused("100") << QString() << ValueMap{} << QStringList{};
        QTest::newRow("0 refused") << refused("0") << percentError << ValueMap{} << QStringList{};
        QTest::newRow("100.01 refused") << refused("100.01") << percentError << ValueMap{} << QStringList{};
        QTest::newRow("letters refused") << refused("abc") << percentError << ValueMap{} << QStringList{};
        // Comparisons with NaN are false, so a test for "below the minimum or above the maximum"
        // would let it through; it must be refused explicitly.
        QTest::newRow("NaN refused") << refused("NaN") << percentError << ValueMap{} << QStringList{};
        QTest::newRow("infinity refused") << refused("inf") << percentError << ValueMap{} << QStringList{};

        // A title made of blanks counts as missing, because it is trimmed before the check.
        PromotionDraft noTitle = refused("10");
        noTitle.title = QStringLiteral("  ");
        QTest::newRow("title required") << noTitle << QStringLiteral("Veuillez saisir un titre pour la promotion.")
                                        << ValueMap{} << QStringList{};
        // The draft has a title, but an offer of type "code" needs its code: the title does not
        // stand in for it.
        PromotionDraft noCode = refused("10");
        noCode.type = QStringLiteral("code");
        QTest::newRow("code required") << noCode << QStringLiteral("Veuillez saisir un code promo.") << ValueMap{}
                                       << QStringList{};

        const auto conditional = [&refused](QString start, QString end) {
            PromotionDraft d = refused("10");
            d.type = QStringLiteral("conditional");
            d.startHour = std::move(start);
            d.endHour = std::move(end);
            return d;
        };
        const QString hoursError = QStringLiteral("L'heure de fin doit être après l'heure de début.");
        // The end must be strictly later than the start; equal hours are refused.
        QTest::newRow("same hours refused")
            << conditional("12:00", "12:00") << hoursError << ValueMap{} << QStringList{};
        // An hour without minutes counts as the full hour, so 9 comes before 9:30. The text is
        // stored trimmed but otherwise as typed, not padded to "09:00".
        QTest::newRow("9 to 9:30") << conditional(" 9 ", "9:30") << QString()
                                   << ValueMap{{"validHoursStart", "9"}, {"validHoursEnd", "9:30"}} << QStringList{};
        // The hours are compared with each other but not checked against the length of a day.
        QTest::newRow("25:00 is not bounded")
            << conditional("23:00", "25:00") << QString() << ValueMap{} << QStringList{};
        // With one hour given there is nothing to compare, so the text is not parsed and "9h30" is
        // stored as it stands.
        QTest::newRow("one hour, no comparison")
            << conditional("9h30", "") << QString() << ValueMap{{"validHoursStart", "9h30"}}
            << QStringList{"validHoursEnd"};
        // With both hours given they have to be compared, and "9h30" cannot be read. The outcome
        // then holds no promotion and an empty error, which the "*" tells the test to expect.
        QTest::newRow("hour not made of numbers")
            << conditional("9h30", "12:00") << QString() << ValueMap{} << QStringList{"*"};

        // The days keep the order in which they were chosen, not that of the week. Unlike the
        // percentage, a minimum that is no number is dropped without an error.
        PromotionDraft days = conditional("", "");
        days.days = {QStringLiteral("vendredi"), QStringLiteral("lundi")};
        days.minAmount = QStringLiteral("abc");
        QTest::newRow("days in the order chosen, letters no minimum")
            << days << QString() << ValueMap{{"validDays", ValueList{"vendredi", "lundi"}}}
            << QStringList{"minAmount", "validHoursStart"};
        PromotionDraft minimum = conditional("", "");
        minimum.minAmount = QStringLiteral("150,5");
        QTest::newRow("minimum with a comma")
            << minimum << QString() << ValueMap{{"minAmount", 150.5}} << QStringList{};
        // Values left over from another offer type must not reach the stored promotion: the type
        // decides which fields are written, not whether they are filled.
        PromotionDraft percentOnlyFields = refused("10");
        percentOnlyFields.minAmount = QStringLiteral("100");
        percentOnlyFields.days = {QStringLiteral("lundi")};
        QTest::newRow("conditions only for conditional offers")
            << percentOnlyFields << QString() << ValueMap{} << QStringList{"minAmount", "validDays"};
    }

    void publication()
    {
        QFETCH(PromotionDraft, draft);
        QFETCH(QString, error);
        QFETCH(ValueMap, expected);
        QFETCH(QStringList, absent);
        const PromotionDraft::Outcome outcome = draft.publish(QStringLiteral("salon1"), kNow);
        QCOMPARE(outcome.error, error);
        // Two ways to end without a promotion: a message to show, or the "*" case, where the
        // message is empty as well. Neither may return a promotion next to the refusal.
        if (absent == QStringList{"*"} || !error.isEmpty()) {
            QVERIFY(!outcome.promotion);
            return;
        }
        QVERIFY(outcome.promotion);
        const ValueMap stored = outcome.promotion->toMap();
        QCOMPARE(stored.value(QStringLiteral("salonId")), Value(QStringLiteral("salon1")));
        // The check runs on the stored form from toMap, not on the draft, so it covers trimming,
        // parsing and the choice of keys together.
        for (const auto &[key, value] : expected)
            QCOMPARE(stored.value(key), value);
        for (const QString &key : absent)
            QVERIFY2(!stored.contains(key), qPrintable(key));
    }

    void expiryIsLocalMidnight()
    {
        PromotionDraft draft;
        draft.title = QStringLiteral("T");
        draft.percent = QStringLiteral("10");
        draft.expiry = QDate(2026, 3, 8);
        const PromotionDraft::Outcome outcome = draft.publish(QStringLiteral("s"), kNow);
        // Both optionals are tested before the comparison below reads through them.
        QVERIFY(outcome.promotion && outcome.promotion->expiresAt);
        // The chosen day is taken in local time and compared in UTC. In a zone one hour ahead of
        // UTC, 8 March begins at 23:00 UTC on 7 March, and that is the instant stored.
        QCOMPARE(outcome.promotion->expiresAt->toDateTime(),
                 QDateTime(QDate(2026, 3, 8), QTime(0, 0), Qt::LocalTime).toUTC());
    }

    // The last day is 1 January 2030 or 30 days from today, whichever is later: 20 December 2029
    // plus 30 days is 19 January 2030, and 1 February 2031 plus 30 days is 3 March.
    void pickerBounds_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("last");
        QTest::newRow("before the last day") << QDate(2026, 5, 1) << QDate(2030, 1, 1);
        QTest::newRow("initial day after 2030-01-01") << QDate(2029, 12, 20) << QDate(2030, 1, 19);
        QTest::newRow("today past 2030") << QDate(2031, 2, 1) << QDate(2031, 3, 3);
    }

    void pickerBounds()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, last);
        QCOMPARE(PromotionDialog::pickerLast(today), last);
        // The day the picker opens on has to lie within its range, whatever today is; the later
        // rows would break this if the last day stayed fixed.
        QVERIFY(PromotionDialog::pickerFirst(today) <= PromotionDialog::pickerInitial(today));
        QVERIFY(PromotionDialog::pickerInitial(today) <= PromotionDialog::pickerLast(today));
    }

    // A whole number outside 1 to 100 is moved to the nearer limit, while text that is not a whole
    // number gives 10. So "0" becomes 1, but "12.5" is neither rounded nor cut and becomes 10.
    void reviewPercent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("0 is raised to 1") << "0" << qint64(1);
        QTest::newRow("150 is lowered to 100") << "150" << qint64(100);
        QTest::newRow("12.5 is not whole") << "12.5" << qint64(10);
        QTest::newRow("empty") << "" << qint64(10);
        QTest::newRow("blanks around") << " 15 " << qint64(15);
    }

    void reviewPercent()
    {
        QFETCH(QString, text);
        QFETCH(qint64, percent);
        QCOMPARE(OfferSettings::reviewPercent(text), percent);
    }

    // A stored real number is cut towards zero, 7.9 to 7. Text is not converted even when it holds
    // digits, and like NaN or a missing key it gives the fallback passed last.
    void storedWholeNumbers()
    {
        const ValueMap settings{{QStringLiteral("a"), 7.9},
                                {QStringLiteral("b"), qint64(-3)},
                                {QStringLiteral("c"), QStringLiteral("5")},
                                {QStringLiteral("d"), std::nan("")}};
        QCOMPARE(OfferSettings::wholeNumber(settings, QStringLiteral("a"), 0), 7);
        QCOMPARE(OfferSettings::wholeNumber(settings, QStringLiteral("b"), 0), -3);
        QCOMPARE(OfferSettings::wholeNumber(settings, QStringLiteral("c"), 30), 30);
        QCOMPARE(OfferSettings::wholeNumber(settings, QStringLiteral("d"), 30), 30);
        QCOMPARE(OfferSettings::wholeNumber(settings, QStringLiteral("missing"), 5), 5);
    }
};

// QTEST_MAIN supplies main and the application object. The .moc include after it is needed because
// a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(CatalogueLogicTest)
#include "catalogue_logic_test.moc"
