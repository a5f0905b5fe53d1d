/*
 * Exercises what DatabaseService reads and writes for a salon and its team members, on a test
 * database. The tests store the salon s1, and often members beneath it, call the service and
 * compare the documents left behind. A service entry refers to members in two lists,
 * assignedMembers and memberPriority, and deleting a member has to clean both in the same go. The
 * concurrency tests hold the read of the salon, change the document, then release the read, so
 * that the service finds its data outdated and must run again.
 */
#include "services/service_test_support.h"

#include "models/record_error.h"
#include "services/database_service.h"

#include <QtTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using test::at;

namespace {

// These paths have to agree with the identifiers "s1" and "m1" that the tests pass to the service.
const QString salonPath = QStringLiteral("salons/s1");
const QString memberPath = QStringLiteral("salons/s1/teamMembers/m1");

ValueList texts(const QStringList &list)
{
    ValueList values;
    for (const QString &text : list)
        values << Value(text);
    return values;
}

// Both member lists are written even when empty, so the entry then carries an empty list and not a
// missing key. The category is text, since saving a salon refuses a service whose category is not.
ValueMap service(const QString &name, const QStringList &assigned, const QStringList &priority)
{
    ValueMap entry{{QStringLiteral("name"), name}, {QStringLiteral("category"), QStringLiteral("Coiffure")}};
    entry.insert(QStringLiteral("assignedMembers"), texts(assigned));
    entry.insert(QStringLiteral("memberPriority"), texts(priority));
    return entry;
}

// Holds only these four keys. Tests rely on the others being absent, for example to see that
// saving adds no reviewCount.
ValueMap salonDoc(const ValueList &services)
{
    return ValueMap{
        {QStringLiteral("ownerId"), QStringLiteral("owner1")},
        {QStringLiteral("name"), QStringLiteral("Salon Nour")},
        {QStringLiteral("createdAt"), at("2024-05-01T10:00:00Z")},
        {QStringLiteral("services"), services},
    };
}

// Returns the texts in stored order, duplicates included, so comparisons also check the order. The
// index must lie inside the services list.
QStringList listAt(const cloud::DocumentSnapshot &salon, int index, const QString &key)
{
    QStringList result;
    for (const Value &v : salon.get(QStringLiteral("services")).toList().at(index).toMap().value(key).toList())
        result << v.toString();
    return result;
}

// The parameters are taken by value because a coroutine outlives the expression that starts it,
// and references to temporaries would dangle at the first suspension. The flag behind done must
// live until the write ends; it stays false if the write throws.
QCoro::Task<void> setPriority(DatabaseService service, QStringList priority, bool *done)
{
    co_await service.setServiceMemberPriority(QStringLiteral("s1"), 1, QStringLiteral("Brushing"), priority);
    *done = true;
}

// Built like setPriority: the flag turns true only once the deletion has finished without an
// exception.
QCoro::Task<void> deleteMember(DatabaseService service, bool *done)
{
    co_await service.deleteTeamMember(QStringLiteral("s1"), QStringLiteral("m1"));
    *done = true;
}

} // namespace

class SalonTeamServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownerSalonIsTheFirstMatchOrNothing()
    {
        test::ServiceDatabase db;
        db.put(salonPath, salonDoc({}));
        const DatabaseService service(db.database);
        test::Recorder<std::optional<SalonModel>> owned(service.getOwnerSalon(QStringLiteral("owner1")));
        // No salon has this owner. The call must still deliver one result, an empty optional;
        // delivering nothing would make the wait below time out.
        test::Recorder<std::optional<SalonModel>> none(service.getOwnerSalon(QStringLiteral("owner2")));
        QTRY_COMPARE(owned.values.size(), 1);
        QTRY_COMPARE(none.values.size(), 1);
        QCOMPARE(owned.values.at(0)->id, QStringLiteral("s1"));
        QVERIFY(!none.values.at(0));
    }

    void saveSalonLeavesOtherKeysAndRecomputesCategories()
    {
        // The stored document mixes keys that the edit changes, keys that it leaves alone and a
        // rating that it tries to change, so that the checks can tell which ones a save writes.
        test::ServiceDatabase db;
        ValueMap stored = salonDoc({});
        stored.insert(QStringLiteral("servicePacks"),
                      ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Pack")}}});
        stored.insert(QStringLiteral("dismissedSetupTasks"), texts({QStringLiteral("photos")}));
        stored.insert(QStringLiteral("currency"), QStringLiteral("EUR"));
        stored.insert(QStringLiteral("rating"), 4.5);
        stored.insert(QStringLiteral("blacklist"), texts({QStringLiteral("c9")}));
        stored.insert(QStringLiteral("serviceCategories"),
                      texts({QStringLiteral("Ongles"), QStringLiteral("Coiffure")}));
        stored.insert(QStringLiteral("logoUrl"), QStringLiteral("https://logo"));
        db.put(salonPath, stored);

        const SalonEdit edit = [](SalonModel &salon) {
            salon.name = QStringLiteral("Salon Nour 2");
            // The model accepts this value, but a save does not write the rating: the stored 4.5
            // is expected below.
            salon.rating = 1.0;
            salon.logoUrl.reset();
            // The categories in order of first appearance are Visage, Coiffure; the second Visage
            // adds nothing. They replace the stored Ongles, Coiffure.
            salon.services = {ValueMap{{QStringLiteral("name"), QStringLiteral("Soin")},
                                       {QStringLiteral("category"), QStringLiteral("Visage")}},
                              ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")},
                                       {QStringLiteral("category"), QStringLiteral("Coiffure")}},
                              ValueMap{{QStringLiteral("name"), QStringLiteral("Masque")},
                                       {QStringLiteral("category"), QStringLiteral("Visage")}}};
        };
        const SalonModel returned = test::await(DatabaseService(db.database).saveSalon(QStringLiteral("s1"), edit));
        QCOMPARE(returned.name, QStringLiteral("Salon Nour 2"));

        const auto saved = db.read(salonPath);
        QCOMPARE(saved.get(QStringLiteral("name")), Value(QStringLiteral("Salon Nour 2")));
        QCOMPARE(saved.get(QStringLiteral("serviceCategories")),
                 Value(texts({QStringLiteral("Visage"), QStringLiteral("Coiffure")})));
        QCOMPARE(saved.get(QStringLiteral("rating")), Value(4.5));
        QCOMPARE(saved.get(QStringLiteral("currency")), Value(QStringLiteral("EUR")));
        QCOMPARE(saved.get(QStringLiteral("dismissedSetupTasks")), stored.value(QStringLiteral("dismissedSetupTasks")));
        QCOMPARE(saved.get(QStringLiteral("servicePacks")), stored.value(QStringLiteral("servicePacks")));
        QCOMPARE(saved.get(QStringLiteral("blacklist")), stored.value(QStringLiteral("blacklist")));
        // Clearing the optional leaves the key in the document with a null value; it does not
        // delete the key.
        QVERIFY(saved.contains(QStringLiteral("logoUrl")));
        QVERIFY(saved.get(QStringLiteral("logoUrl")).isNull());
        // The document never had this key, and a save must not add it from the model.
        QVERIFY(!saved.contains(QStringLiteral("reviewCount")));
    }

    // Another writer commits between the save's read and its commit: the save runs again on the
    // new document and keeps that writer's change.
    void saveSalonRunsAgainOnAConcurrentWrite()
    {
        test::ServiceDatabase db;
        db.put(salonPath, salonDoc({}));
        // The hold has to be in place before the save starts, or its read could finish before the
        // other write.
        db.backend->hold(salonPath);
        // The edit may be called more than once, on a fresh model each time, so it sets a fixed
        // name and does not build on an earlier run.
        const SalonEdit rename = [](SalonModel &salon) { salon.name = QStringLiteral("Salon Nour 2"); };
        QCoro::Task<SalonModel> saving = DatabaseService(db.database).saveSalon(QStringLiteral("s1"), rename);
        // Patching before the read is waiting would let the save see the new description at once,
        // and no conflict would arise.
        QTRY_COMPARE(db.backend->waitingReads(salonPath), 1);
        db.patch(salonPath, ValueMap{{QStringLiteral("description"), QStringLiteral("Écrite ailleurs")}});
        db.backend->release(salonPath);
        const SalonModel saved = test::await(std::move(saving));
        // One read for the attempt that met the conflict and at least one more for the run that
        // succeeded.
        QVERIFY(db.backend->readCount(salonPath) >= 2);
        const auto stored = db.read(salonPath);
        QCOMPARE(stored.get(QStringLiteral("name")), Value(QStringLiteral("Salon Nour 2")));
        QCOMPARE(stored.get(QStringLiteral("description")), Value(QStringLiteral("Écrite ailleurs")));
        // The returned model must come from the last run too; the first one read a salon without
        // this description.
        QCOMPARE(saved.description, QStringLiteral("Écrite ailleurs"));
    }

    void saveSalonRefusesAServiceWithoutTextCategory()
    {
        test::ServiceDatabase db;
        db.put(salonPath, salonDoc({}));
        // The edit also changes the name, so a save that wrote some fields before meeting the
        // numeric category would show in the name checked below.
        const SalonEdit edit = [](SalonModel &salon) {
            salon.name = QStringLiteral("Changed");
            salon.services = {
                ValueMap{{QStringLiteral("name"), QStringLiteral("Soin")}, {QStringLiteral("category"), 3}}};
        };
        QVERIFY_THROWS_EXCEPTION(RecordError,
                                 test::await(DatabaseService(db.database).saveSalon(QStringLiteral("s1"), edit)));
        QCOMPARE(db.read(salonPath).get(QStringLiteral("name")), Value(QStringLiteral("Salon Nour")));
    }

    void teamIsSortedByCodeUnits()
    {
        test::ServiceDatabase db;
        // The members are stored as m0 to m3 in an order that is not the expected one, so
        // returning them by identifier would fail.
        const QStringList stored{QStringLiteral("amal"), QStringLiteral("Zineb"), QStringLiteral("Basma"),
                                 QStringLiteral("élodie")};
        for (int i = 0; i < stored.size(); ++i)
            db.put(QStringLiteral("salons/s1/teamMembers/m%1").arg(i),
                   ValueMap{{QStringLiteral("name"), stored.at(i)}});
        test::Recorder<QList<TeamMemberModel>> team(DatabaseService(db.database).getTeamMembers(QStringLiteral("s1")));
        QTRY_COMPARE(team.values.size(), 1);
        QStringList names;
        for (const TeamMemberModel &member : team.values.at(0))
            names << member.name;
        // By code unit B (0x42) and Z (0x5A) come before a (0x61), and é (0xE9) comes last. An
        // alphabetical sort that ignores case would put amal first.
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Basma"), QStringLiteral("Zineb"), QStringLiteral("amal"),
                              QStringLiteral("élodie")}));
    }

    void addedMemberCarriesItsNewIdentifier()
    {
        test::ServiceDatabase db;
        TeamMemberModel member;
        member.salonId = QStringLiteral("s1");
        member.name = QStringLiteral("Sara");
        const TeamMemberModel added = test::await(DatabaseService(db.database).addTeamMember(member));
        // The caller left the identifier empty; the returned model carries the one under which the
        // document was stored, as the read below confirms.
        QCOMPARE(added.id.size(), 20);
        QCOMPARE(db.read(QStringLiteral("salons/s1/teamMembers/") + added.id).get(QStringLiteral("name")),
                 Value(QStringLiteral("Sara")));
        // Updating a member that does not exist is an error and not a way to create one.
        QVERIFY_THROWS_EXCEPTION(
            cloud::CloudError,
            test::await(DatabaseService(db.database)
                            .updateTeamMember(QStringLiteral("s1"), QStringLiteral("gone"),
                                              ValueMap{{QStringLiteral("name"), QStringLiteral("X")}})));
    }

    // The member's stored name and the two lists before the deletion, then the two lists expected
    // after it.
    void deletingMemberRemovesItsTraces_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QStringList>("assigned");
        QTest::addColumn<QStringList>("priority");
        QTest::addColumn<QStringList>("assignedAfter");
        QTest::addColumn<QStringList>("priorityAfter");
        const QString id = QStringLiteral("m1");
        // The stored name is trimmed to "Sara" before it is compared. Both occurrences leave
        // assignedMembers, and both occurrences of m1 leave memberPriority.
        QTest::newRow("trimmed name and identifier")
            << "  Sara " << QStringList{"Sara", "Lina", "Sara"} << QStringList{id, "m2", id} << QStringList{"Lina"}
            << QStringList{"m2"};
        // The priority tab of one page stores names, that of another identifiers.
        QTest::newRow("priority kept by name")
            << "Sara" << QStringList{} << QStringList{"Sara", "m3"} << QStringList{} << QStringList{"m3"};
        // A name of blanks trims to nothing and must not match: the empty texts stay in both
        // lists, while m1 is still removed by its identifier.
        QTest::newRow("empty name") << "  " << QStringList{"", "Lina"} << QStringList{"", id} << QStringList{"", "Lina"}
                                    << QStringList{""};
        // Only the member's own name is trimmed. The list entry " Sara" is compared as it stands,
        // differs from "Sara" and stays.
        QTest::newRow("untrimmed entry stays")
            << "Sara" << QStringList{" Sara"} << QStringList{} << QStringList{" Sara"} << QStringList{};
    }

    void deletingMemberRemovesItsTraces()
    {
        QFETCH(QString, storedName);
        QFETCH(QStringList, assigned);
        QFETCH(QStringList, priority);
        QFETCH(QStringList, assignedAfter);
        QFETCH(QStringList, priorityAfter);
        test::ServiceDatabase db;
        // This second service names other members only, and must come back equal as a whole.
        const ValueMap untouched = service(QStringLiteral("Autre"), {QStringLiteral("Lina")}, {QStringLiteral("m2")});
        db.put(salonPath, salonDoc({service(QStringLiteral("Coupe"), assigned, priority), untouched}));
        db.put(memberPath, ValueMap{{QStringLiteral("name"), storedName}});

        test::await(DatabaseService(db.database).deleteTeamMember(QStringLiteral("s1"), QStringLiteral("m1")));
        QVERIFY(!db.read(memberPath).exists());
        const auto salon = db.read(salonPath);
        QCOMPARE(listAt(salon, 0, QStringLiteral("assignedMembers")), assignedAfter);
        QCOMPARE(listAt(salon, 0, QStringLiteral("memberPriority")), priorityAfter);
        QCOMPARE(salon.get(QStringLiteral("services")).toList().at(1), Value(untouched));
    }

    void deletingMemberNamedNowhereWritesOnlyTheDeletion()
    {
        test::ServiceDatabase db;
        db.put(salonPath,
               salonDoc({service(QStringLiteral("Coupe"), {QStringLiteral("Lina")}, {QStringLiteral("m2")})}));
        db.put(memberPath, ValueMap{{QStringLiteral("name"), QStringLiteral("Sara")}});
        // The update time moves when a document is written, so finding it unchanged afterwards
        // shows that the salon was not written, not even with equal content.
        const auto before = db.read(salonPath).updateTime();
        test::await(DatabaseService(db.database).deleteTeamMember(QStringLiteral("s1"), QStringLiteral("m1")));
        QVERIFY(!db.read(memberPath).exists());
        QCOMPARE(db.read(salonPath).updateTime(), before);
    }

    void deletingGoneMemberSucceedsWithoutWriting()
    {
        test::ServiceDatabase db;
        // The member document is not stored, yet the service still lists m1. The deletion ends
        // without an exception and leaves that entry as it is.
        db.put(salonPath, salonDoc({service(QStringLiteral("Coupe"), {}, {QStringLiteral("m1")})}));
        const auto before = db.read(salonPath).updateTime();
        test::await(DatabaseService(db.database).deleteTeamMember(QStringLiteral("s1"), QStringLiteral("m1")));
        QCOMPARE(db.read(salonPath).updateTime(), before);
    }

    void malformedServiceFailsAndWritesNothing_data()
    {
        // The first row breaks the services list itself; the other two break one key inside a
        // valid map, one for each member list.
        QTest::addColumn<Value>("entry");
        QTest::newRow("entry not a map") << Value(QStringLiteral("Coupe"));
        QTest::newRow("priority not a list")
            << Value(ValueMap{{QStringLiteral("memberPriority"), QStringLiteral("m1")}});
        QTest::newRow("assigned not a list") << Value(ValueMap{{QStringLiteral("assignedMembers"), 1}});
    }

    void malformedServiceFailsAndWritesNothing()
    {
        QFETCH(Value, entry);
        test::ServiceDatabase db;
        db.put(salonPath, salonDoc({entry}));
        db.put(memberPath, ValueMap{{QStringLiteral("name"), QStringLiteral("Sara")}});
        // An entry that is not a map makes the whole list unreadable (failed-precondition); a key
        // of the wrong type inside an entry is a record error.
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            test::await(DatabaseService(db.database).deleteTeamMember(QStringLiteral("s1"), QStringLiteral("m1"))));
        // Neither document may change: a member deleted while the salon still names it would leave
        // the half-done state that a failure must not produce.
        QCOMPARE(db.read(salonPath).get(QStringLiteral("services")), Value(ValueList{entry}));
        QVERIFY(db.read(memberPath).exists());
    }

    // A service added between the transaction's read of the salon and its commit makes it
    // run again, so the member is taken out of that service too.
    void deletionRunsAgainAfterAConcurrentWrite()
    {
        test::ServiceDatabase db;
        db.put(salonPath,
               salonDoc({service(QStringLiteral("Coupe"), {QStringLiteral("Sara")}, {QStringLiteral("m1")})}));
        db.put(memberPath, ValueMap{{QStringLiteral("name"), QStringLiteral("Sara")}});
        // Set before the deletion starts, so that its read of the salon is the one held back.
        db.backend->hold(salonPath);

        bool done = false;
        auto deletion = deleteMember(DatabaseService(db.database), &done);
        QTRY_COMPARE(db.backend->waitingReads(salonPath), 1);
        // The new list keeps "Coupe" as it was and adds "Brushing", which names the member in both
        // lists next to Lina and m2.
        const ValueList both{service(QStringLiteral("Coupe"), {QStringLiteral("Sara")}, {QStringLiteral("m1")}),
                             service(QStringLiteral("Brushing"), {QStringLiteral("Sara"), QStringLiteral("Lina")},
                                     {QStringLiteral("m1"), QStringLiteral("m2")})};
        db.patch(salonPath, ValueMap{{QStringLiteral("services"), both}});
        db.backend->release(salonPath);
        QTRY_VERIFY(done);

        QCOMPARE(db.backend->readCount(salonPath) >= 2, true);
        const auto salon = db.read(salonPath);
        QCOMPARE(salon.get(QStringLiteral("services")).toList().size(), 2);
        // The first attempt knew nothing of "Brushing". Only a run on the new list can leave Lina
        // and m2 there, and writing the first result would have lost the service altogether.
        QCOMPARE(listAt(salon, 1, QStringLiteral("assignedMembers")), QStringList{QStringLiteral("Lina")});
        QCOMPARE(listAt(salon, 1, QStringLiteral("memberPriority")), QStringList{QStringLiteral("m2")});
        QCOMPARE(listAt(salon, 0, QStringLiteral("memberPriority")), QStringList{});
        QVERIFY(!db.read(memberPath).exists());
    }

    // The priority is set on the services as stored when the write commits: an entry another
    // page changed after this one read the list keeps that change.
    void priorityKeepsAConcurrentEditOfAnotherEntry()
    {
        test::ServiceDatabase db;
        // This entry has neither member list. Setting the priority of its neighbour must not add
        // any key to it.
        const ValueMap clientOnly{{QStringLiteral("name"), QStringLiteral("Tresses")},
                                  {QStringLiteral("visibleTo"), texts({QStringLiteral("c1")})}};
        db.put(salonPath,
               salonDoc({clientOnly,
                         service(QStringLiteral("Brushing"), {QStringLiteral("Sara"), QStringLiteral("Lina")}, {})}));
        db.backend->hold(salonPath);
        bool done = false;
        // The priority reverses the assigned order, so a result copied from assignedMembers would
        // not pass.
        auto write = setPriority(DatabaseService(db.database), {QStringLiteral("Lina"), QStringLiteral("Sara")}, &done);
        QTRY_COMPARE(db.backend->waitingReads(salonPath), 1);
        ValueMap renamed = clientOnly;
        // The other page only adds a price to the first entry. "Brushing" stays at position 1, so
        // the check of position and name still holds when the write runs again.
        renamed.insert(QStringLiteral("price"), 120.0);
        db.patch(salonPath,
                 ValueMap{{QStringLiteral("services"),
                           ValueList{renamed,
                                     service(QStringLiteral("Brushing"),
                                             {QStringLiteral("Sara"), QStringLiteral("Lina")}, {})}}});
        db.backend->release(salonPath);
        QTRY_VERIFY(done);

        const auto salon = db.read(salonPath);
        // The first entry must equal the changed version, price 120.0 included; the list read at
        // the start would have brought back the entry without it.
        QCOMPARE(salon.get(QStringLiteral("services")).toList().at(0), Value(renamed));
        QCOMPARE(listAt(salon, 1, QStringLiteral("memberPriority")),
                 (QStringList{QStringLiteral("Lina"), QStringLiteral("Sara")}));
    }

    // The test asks for "Brushing" at position 1. The rows put there another name, nothing at all,
    // and a number that has no name to compare.
    void priorityOfAServiceNoLongerThereWritesNothing_data()
    {
        QTest::addColumn<ValueList>("stored");
        QTest::newRow("entry renamed") << ValueList{service(QStringLiteral("Coupe"), {}, {}),
                                                    service(QStringLiteral("Brushing 2"), {}, {})};
        QTest::newRow("entry removed") << ValueList{service(QStringLiteral("Coupe"), {}, {})};
        QTest::newRow("entry not a map") << ValueList{service(QStringLiteral("Coupe"), {}, {}), Value(3)};
    }

    void priorityOfAServiceNoLongerThereWritesNothing()
    {
        QFETCH(ValueList, stored);
        test::ServiceDatabase db;
        db.put(salonPath, salonDoc(stored));
        const DatabaseService service(db.database);
        try {
            test::await(service.setServiceMemberPriority(QStringLiteral("s1"), 1, QStringLiteral("Brushing"),
                                                         {QStringLiteral("Sara")}));
            // Returns from the test at once, so the comparison of the stored list runs only after
            // a refusal.
            QFAIL("a changed list must be refused");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::FailedPrecondition);
        }
        // The comparison covers the whole list, so it also catches a priority written to the wrong
        // entry.
        QCOMPARE(db.read(salonPath).get(QStringLiteral("services")), Value(stored));
    }

    void activeMembersOnly()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("salons/s1/teamMembers/m1"), ValueMap{{QStringLiteral("name"), QStringLiteral("Sara")}});
        db.put(QStringLiteral("salons/s1/teamMembers/m2"),
               ValueMap{{QStringLiteral("name"), QStringLiteral("Lina")}, {QStringLiteral("isActive"), true}});
        db.put(QStringLiteral("salons/s1/teamMembers/m3"),
               ValueMap{{QStringLiteral("name"), QStringLiteral("Nora")}, {QStringLiteral("isActive"), false}});
        // The expected order follows the documents m1 and m2, not the names, which would put Lina
        // before Sara.
        const QList<TeamMemberModel> active =
            test::await(DatabaseService(db.database).getActiveTeamMembers(QStringLiteral("s1")));
        QStringList names;
        for (const TeamMemberModel &member : active)
            names << member.name;
        // A member stored without the flag counts as active, as the record reads it.
        QCOMPARE(names, (QStringList{QStringLiteral("Sara"), QStringLiteral("Lina")}));
    }

    void updateSalonFieldNeedsTheDocument()
    {
        test::ServiceDatabase db;
        db.put(salonPath, salonDoc({}));
        const DatabaseService service(db.database);
        // The salon has no such key yet: the document must exist, the field need not.
        test::await(service.updateSalonField(QStringLiteral("s1"), QStringLiteral("dismissedSetupTasks"),
                                             texts({QStringLiteral("team")})));
        QCOMPARE(db.read(salonPath).get(QStringLiteral("dismissedSetupTasks")), Value(texts({QStringLiteral("team")})));
        // There is no salon s2, so the same call fails where a plain set would have created a
        // document holding nothing but a name.
        QVERIFY_THROWS_EXCEPTION(
            cloud::CloudError,
            test::await(service.updateSalonField(QStringLiteral("s2"), QStringLiteral("name"), QStringLiteral("X"))));
    }

    void identifierWithSlashIsRefused()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("salons/s1/teamMembers/m1"), ValueMap{{QStringLiteral("name"), QStringLiteral("Sara")}});
        const DatabaseService service(db.database);
        // Joined to "salons/", this identifier would spell the path of an existing member
        // document. Without the refusal the update would rename the member instead of failing.
        QVERIFY_THROWS_EXCEPTION(cloud::CloudError,
                                 test::await(service.updateSalonField(QStringLiteral("s1/teamMembers/m1"),
                                                                      QStringLiteral("name"), QStringLiteral("X"))));
        // The error alone would not show that nothing was written, so the member's name is read
        // back.
        QCOMPARE(db.read(QStringLiteral("salons/s1/teamMembers/m1")).get(QStringLiteral("name")),
                 Value(QStringLiteral("Sara")));
    }
};

// Provides a main function with a QCoreApplication, whose event loop the coroutines and the QTRY
// checks need; no display is required.
QTEST_GUILESS_MAIN(SalonTeamServiceTest)
#include "salon_team_service_test.moc"
