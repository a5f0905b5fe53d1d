/*
 * Exercises edits of the lists of maps embedded in a salon document, first as plain functions on
 * values, then through DatabaseService on a test database. The database tests store salons/s1,
 * hand the service a callback that turns the stored list into the new one, and read the document
 * back. Edits by position depend on checkEntryAt running inside that callback, before the list is
 * touched, so that a moved entry ends in an error instead of a wrong write. The last tests work
 * out which gallery pictures an edit stops naming and delete such files from storage.
 */
#include "services/service_test_support.h"

#include "models/embedded_entry.h"
#include "platform/cloud/cloud_error.h"
#include "platform/storage/embedded/local_storage.h"
#include "platform/storage/storage.h"
#include "services/database_service.h"
#include "services/gallery_images.h"
#include "services/salon_lists.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// An entry as the mobile application may write it: keys no editor here knows, integers and reals.
ValueMap foreignEntry()
{
    // The keys are out of alphabetical order on purpose, here and in the nested map ("b" before
    // "a"), so that sorting them would show. The whole-numbered real 4.0 shows whether a real
    // comes back as an integer.
    return ValueMap{{QStringLiteral("name"), QStringLiteral("Balayage")},
                    {QStringLiteral("zIndex"), qint64(3)},
                    {QStringLiteral("price"), qint64(400)},
                    {QStringLiteral("category"), QStringLiteral("Coloration")},
                    {QStringLiteral("rating"), 4.0},
                    {QStringLiteral("extra"), ValueMap{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2.5}}},
                    {QStringLiteral("tags"), ValueList{QStringLiteral("x"), qint64(2)}}};
}

// The addresses come in pairs, picture then thumbnail: {"u1", "t1", "u2", "t2"} gives two gallery
// items. They sit as deep as options, choices, galleryItems, which is the path the release check
// has to walk.
ValueMap galleryService(const QString &name, const QStringList &urls)
{
    ValueList items;
    // Testing i + 1 keeps the second read of the pair inside the list; an odd address left at the
    // end is dropped.
    for (qsizetype i = 0; i + 1 < urls.size(); i += 2)
        items.append(ValueMap{{QStringLiteral("url"), urls.at(i)}, {QStringLiteral("thumbnailUrl"), urls.at(i + 1)}});
    const ValueMap choice{{QStringLiteral("isGallery"), true}, {QStringLiteral("galleryItems"), items}};
    return ValueMap{{QStringLiteral("name"), name},
                    {QStringLiteral("isComplex"), true},
                    {QStringLiteral("options"),
                     ValueList{ValueMap{{QStringLiteral("id"), QStringLiteral("step1")},
                                        {QStringLiteral("choices"), ValueList{choice}}}}}};
}

QStringList keysOf(const Value &entry)
{
    return entry.toMap().keys();
}

} // namespace

class SalonListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editKeepsUnknownKeysInPlace()
    {
        const ValueMap entry = foreignEntry();
        // The second argument holds the keys to set, the third the keys to drop. A key already
        // there keeps its place (price stays third), rating disappears, and the new paymentMode
        // goes to the end.
        const ValueMap edited = SalonLists::edited(
            entry, ValueMap{{QStringLiteral("price"), 450.0}, {QStringLiteral("paymentMode"), QStringLiteral("none")}},
            {QStringLiteral("rating")});
        QCOMPARE(edited.keys(), (QStringList{"name", "zIndex", "price", "category", "extra", "tags", "paymentMode"}));
        // The price was the integer 400 and takes the type of its new value, 450.0, while the
        // untouched zIndex must stay an integer.
        QCOMPARE(edited.value(QStringLiteral("price")).type(), Value::Type::Double);
        QCOMPARE(edited.value(QStringLiteral("zIndex")).type(), Value::Type::Integer);
        QCOMPARE(edited.value(QStringLiteral("extra")).toMap().keys(), (QStringList{"b", "a"}));
    }

    void indexOutsideTheListIsRefused()
    {
        // Both indexes are one past the end: 1 in a list of one entry, 0 in an empty list. The
        // exception means that neither call falls back to appending or to returning the list as it
        // was.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, SalonLists::replaced({foreignEntry()}, 1, ValueMap()));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, SalonLists::removed({}, 0));
    }

    // QTest runs the slot of the same name without _data once for each row added here.
    void categories_data()
    {
        QTest::addColumn<ValueList>("categories");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first appearance")
            << ValueList{"Coiffure", "Ongles", "Coiffure"} << QStringList{"Coiffure", "Ongles"};
        // The null Value() stands for an entry without the category key; the test body leaves the
        // key out when it meets one.
        QTest::newRow("empty and missing left out") << ValueList{"", Value(), "Visage"} << QStringList{"Visage"};
        QTest::newRow("a number is no category") << ValueList{qint64(3), "Massage"} << QStringList{"Massage"};
        QTest::newRow("client-only ones count") << ValueList{"Personnalisé"} << QStringList{"Personnalisé"};
    }

    void categories()
    {
        QFETCH(ValueList, categories);
        QFETCH(QStringList, expected);
        QList<ValueMap> services;
        for (const Value &category : categories) {
            ValueMap entry{{QStringLiteral("name"), QStringLiteral("s")}};
            // Inserting the null would test a key stored as null, which is a different case from a
            // key that is absent.
            if (!category.isNull())
                entry.insert(QStringLiteral("category"), category);
            services.append(entry);
        }
        QCOMPARE(SalonLists::serviceCategories(services), expected);
    }

    // One update writes the list and its categories; the other entries come back as stored.
    void editServicesRoundTrip()
    {
        const test::ServiceDatabase db;
        const ValueMap kept = foreignEntry();
        const ValueMap edited{{QStringLiteral("name"), QStringLiteral("Coupe")},
                              {QStringLiteral("category"), QStringLiteral("Coiffure")},
                              {QStringLiteral("price"), 150.0}};
        // The stored category "Ancienne" belongs to no service, so it can survive only if the
        // categories are not worked out again from the list.
        db.put(QStringLiteral("salons/s1"),
               {{QStringLiteral("ownerId"), QStringLiteral("u1")},
                {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}},
                {QStringLiteral("services"), ValueList{kept}},
                {QStringLiteral("serviceCategories"), ValueList{QStringLiteral("Ancienne")}}});
        const DatabaseService service(db.database);
        // The callback gets its own copy of the stored list and returns the list to write. It
        // captures the new entry by value, so it does not depend on when the service calls it.
        const ListEdit append = [edited](QList<ValueMap> services) {
            services.append(edited);
            return services;
        };
        const ListChange change = test::await(service.editServices(QStringLiteral("s1"), append));
        // The change reports the list as it was stored and the list the callback returned, so a
        // caller can compare the two without another read.
        QCOMPARE(change.before, QList<ValueMap>{kept});
        QCOMPARE(change.after, (QList<ValueMap>{kept, edited}));

        const cloud::DocumentSnapshot stored = db.read(QStringLiteral("salons/s1"));
        const ValueList services = stored.get(QStringLiteral("services")).toList();
        QCOMPARE(services.size(), 2);
        // The keys are compared as a list as well, which checks their order besides their values.
        QCOMPARE(keysOf(services.at(0)), kept.keys());
        QCOMPARE(services.at(0).toMap(), kept);
        // Equal numbers are not enough here: the price 400 must still be an integer and the rating
        // 4.0 still a real after the round trip.
        QCOMPARE(services.at(0).toMap().value(QStringLiteral("price")).type(), Value::Type::Integer);
        QCOMPARE(services.at(0).toMap().value(QStringLiteral("rating")).type(), Value::Type::Double);
        // "Coloration" comes from the kept entry and "Coiffure" from the appended one, in the
        // order of the services.
        QCOMPARE(stored.get(QStringLiteral("serviceCategories")), Value(ValueList{"Coloration", "Coiffure"}));
    }

    // What the page changed lands on the entry as stored; what it left alone keeps the change
    // another page made meanwhile.
    void rebaseKeepsChangesMadeElsewhere()
    {
        const ValueMap before{{QStringLiteral("name"), QStringLiteral("Coupe")},
                              {QStringLiteral("price"), 100},
                              {QStringLiteral("memberPriority"), ValueList{QStringLiteral("m1")}},
                              {QStringLiteral("options"), ValueList{}}};
        ValueMap after = before;
        // The page makes one change of each kind: price goes from 100 to 120, options is removed,
        // category is added.
        after.insert(QStringLiteral("price"), 120);
        after.remove(QStringLiteral("options"));
        after.insert(QStringLiteral("category"), QStringLiteral("Coiffure"));
        // The stored entry starts from the same state but differs in memberPriority, a key the
        // page did not change between before and after.
        ValueMap stored = before;
        stored.insert(QStringLiteral("memberPriority"), ValueList{QStringLiteral("m2"), QStringLiteral("m1")});
        const ValueMap expected{
            {QStringLiteral("name"), QStringLiteral("Coupe")},
            {QStringLiteral("price"), 120},
            {QStringLiteral("memberPriority"), ValueList{QStringLiteral("m2"), QStringLiteral("m1")}},
            {QStringLiteral("category"), QStringLiteral("Coiffure")}};
        // Only the differences between before and after are applied to stored. memberPriority is
        // the same in both, so the stored order m2, m1 wins over the page's lone m1.
        QCOMPARE(SalonLists::rebased(stored, before, after), expected);
    }

    // An edit by position works on the list as stored: an entry another device changed since
    // the page read the salon keeps that change, and a list whose entry at that position is no
    // longer the one shown is refused untouched.
    void editsByPositionWorkOnTheStoredList()
    {
        const test::ServiceDatabase db;
        const ValueMap cut{{QStringLiteral("name"), QStringLiteral("Coupe")}};
        const ValueMap dearer{{QStringLiteral("name"), QStringLiteral("Couleur")}, {QStringLiteral("price"), 350}};
        db.put(QStringLiteral("salons/s1"), {{QStringLiteral("services"), ValueList{cut, dearer}}});
        const DatabaseService service(db.database);
        // The page was drawn with the colour at its old price; another device has raised it since.
        const auto removeAt = [](qsizetype position, QString name) -> ListEdit {
            // The returned callback runs after removeAt has returned, so it must hold copies of
            // the position and the name, not references to the parameters.
            return [position, name](QList<ValueMap> services) {
                // This check has to precede the removal: it throws when the position is outside
                // the list or holds another name, and QList::removeAt needs a valid index.
                checkEntryAt(services, position, name);
                services.removeAt(position);
                return services;
            };
        };
        // Position 0 still holds "Coupe", so the removal goes through. "Couleur" moves from
        // position 1 to 0 with its price of 350.
        test::await(service.editServices(QStringLiteral("s1"), removeAt(0, QStringLiteral("Coupe"))));
        QCOMPARE(db.read(QStringLiteral("salons/s1")).get(QStringLiteral("services")), Value(ValueList{dearer}));

        try {
            // The list now has one entry, so position 1 lies past its end although "Couleur" is
            // still stored at position 0. The name is not searched for elsewhere in the list.
            test::await(service.editServices(QStringLiteral("s1"), removeAt(1, QStringLiteral("Couleur"))));
            // Reached only if no exception came. QFAIL records the failure and returns from the
            // test.
            QFAIL("an edit of an entry that moved must be refused");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::FailedPrecondition);
        }
        QCOMPARE(db.read(QStringLiteral("salons/s1")).get(QStringLiteral("services")), Value(ValueList{dearer}));
    }

    // Packs are edited on the list as stored too: a pack another device changed after the page
    // was drawn keeps that change when the page edits another one, where writing the page's
    // copy back whole would have reverted it.
    void packEditsWorkOnTheStoredList()
    {
        const test::ServiceDatabase db;
        const ValueMap duo{{QStringLiteral("name"), QStringLiteral("Duo")}, {QStringLiteral("price"), 200}};
        const ValueMap trio{{QStringLiteral("name"), QStringLiteral("Trio")}, {QStringLiteral("price"), 300}};
        db.put(QStringLiteral("salons/s1"), {{QStringLiteral("servicePacks"), ValueList{duo, trio}}});
        const QList<ValueMap> shown{duo, trio};
        ValueMap dearerTrio = trio;
        dearerTrio.insert(QStringLiteral("price"), 350);
        // From here on the database holds the trio at 350 while the page's copy, shown, still has
        // it at 300.
        db.patch(QStringLiteral("salons/s1"), {{QStringLiteral("servicePacks"), ValueList{duo, dearerTrio}}});

        const DatabaseService service(db.database);
        const ListEdit renameDuo = [shown](QList<ValueMap> packs) {
            // The page's copy serves only to tell which pack is expected at position 0. The new
            // entry is built from packs.at(0), the stored one.
            checkEntryAt(packs, 0, EmbeddedEntry(shown.at(0)).text(QStringLiteral("name"), QString()));
            return SalonLists::replaced(
                packs, 0, SalonLists::edited(packs.at(0), {{QStringLiteral("name"), QStringLiteral("Duo+")}}));
        };
        test::await(service.editPacks(QStringLiteral("s1"), renameDuo));
        const ValueMap renamed{{QStringLiteral("name"), QStringLiteral("Duo+")}, {QStringLiteral("price"), 200}};
        // The trio's 350 shows that the stored list was written back; writing the page's copy
        // would have put 300 there again.
        QCOMPARE(db.read(QStringLiteral("salons/s1")).get(QStringLiteral("servicePacks")),
                 Value(ValueList{renamed, dearerTrio}));

        // The page still shows "Trio" second; another device removed the first pack meanwhile.
        db.patch(QStringLiteral("salons/s1"), {{QStringLiteral("servicePacks"), ValueList{dearerTrio}}});
        // With the first pack gone, "Trio" is at position 0 and position 1 is past the end, so the
        // check throws before anything is removed.
        const ListEdit removeTrio = [](QList<ValueMap> packs) {
            checkEntryAt(packs, 1, QStringLiteral("Trio"));
            return SalonLists::removed(packs, 1);
        };
        try {
            test::await(service.editPacks(QStringLiteral("s1"), removeTrio));
            QFAIL("a removal of a pack that moved must be refused");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::FailedPrecondition);
        }
        QCOMPARE(db.read(QStringLiteral("salons/s1")).get(QStringLiteral("servicePacks")),
                 Value(ValueList{dearerTrio}));
    }

    void entriesOfAStoredDocument()
    {
        const ValueMap data{{QStringLiteral("services"), ValueList{foreignEntry()}}};
        QCOMPARE(SalonLists::entriesOf(QStringLiteral("salons/s1"), data, QStringLiteral("services")),
                 QList<ValueMap>{foreignEntry()});
        // A document without the key yields an empty list, not an error.
        QCOMPARE(SalonLists::entriesOf(QStringLiteral("salons/s1"), {}, QStringLiteral("services")), QList<ValueMap>{});
    }

    void releasedImages_data()
    {
        QTest::addColumn<QList<ValueMap>>("before");
        QTest::addColumn<QList<ValueMap>>("after");
        QTest::addColumn<QStringList>("released");
        // Service A with two pictures is the starting point of the first rows. The expected lists
        // are ordered: picture before thumbnail, items as they stand in the gallery.
        const ValueMap ab = galleryService(QStringLiteral("A"), {"u1", "t1", "u2", "t2"});
        QTest::newRow("service removed") << QList<ValueMap>{ab} << QList<ValueMap>{}
                                         << QStringList{"u1", "t1", "u2", "t2"};
        QTest::newRow("nothing changed") << QList<ValueMap>{ab} << QList<ValueMap>{ab} << QStringList{};
        QTest::newRow("one item dropped")
            << QList<ValueMap>{ab} << QList<ValueMap>{galleryService(QStringLiteral("A"), {"u2", "t2"})}
            << QStringList{"u1", "t1"};
        // Service A goes away, but B still names u1 and t1, so only u2 and t2 are released.
        // Comparing A alone with its absence would give up files that B still shows.
        QTest::newRow("still named by another service")
            << QList<ValueMap>{ab, galleryService(QStringLiteral("B"), {"u1", "t1"})}
            << QList<ValueMap>{galleryService(QStringLiteral("B"), {"u1", "t1"})} << QStringList{"u2", "t2"};
        // The two addresses of an item are judged separately: the empty picture address is left
        // out, its thumbnail t1 is still released.
        QTest::newRow("empty addresses skipped") << QList<ValueMap>{galleryService(QStringLiteral("A"), {"", "t1"})}
                                                 << QList<ValueMap>{} << QStringList{"t1"};
        // The options are replaced by one choice that has a label but neither isGallery nor
        // galleryItems, so removing the service releases nothing.
        ValueMap plain = ab;
        plain.insert(QStringLiteral("options"),
                     ValueList{ValueMap{{QStringLiteral("choices"),
                                         ValueList{ValueMap{{QStringLiteral("label"), QStringLiteral("x")}}}}}});
        QTest::newRow("editable choices hold no picture")
            << QList<ValueMap>{plain} << QList<ValueMap>{} << QStringList{};
    }

    void releasedImages()
    {
        QFETCH(QList<ValueMap>, before);
        QFETCH(QList<ValueMap>, after);
        QFETCH(QStringList, released);
        QCOMPARE(GalleryImages::released(before, after), released);
    }

    void removeDeletesFromStorageAndIgnoresFailures()
    {
        QTemporaryDir root;
        storage::Storage::setDefaultBackend(embedded::LocalStorage::create(root.path()));
        // The source lies in a directory of its own, so the file looked for later is the one
        // storage wrote, not the one uploaded.
        QTemporaryDir files;
        const QString source = files.filePath(QStringLiteral("a.jpg"));
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("jpeg");
        // Closing writes out the buffered bytes, so the upload reads a complete file.
        out.close();
        const QString url = test::await(storage::Storage::instance().putFile(QStringLiteral("g/a.jpg"), source));
        // The local backend returns an address that converts to a file path. Seeing the file here
        // gives its later absence a meaning.
        QVERIFY(QFile::exists(QUrl(url).toLocalFile()));
        // The address this storage does not hold comes first, so a failure on it would show if it
        // kept the second file from being deleted.
        GalleryImages::remove({QStringLiteral("https://elsewhere.example/x.jpg"), url});
        // The call above gives nothing to await, so the test polls until the file is gone or the
        // time runs out.
        QTRY_VERIFY(!QFile::exists(QUrl(url).toLocalFile()));
    }
};

// Runs the tests under a QCoreApplication, with an event loop but no display. The .moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(SalonListsTest)
#include "salon_lists_test.moc"
