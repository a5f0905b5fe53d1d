/*
 * Exercises the packs and member priority tabs of the services screen: how pack cards show prices,
 * how the editor validates and saves, and how moving a member rewrites a service's stored order.
 * Each test signs in an owner whose salon already holds the lists it needs, opens a tab with
 * showTab(), clicks through the widgets and compares the stored lists. Packs refer to services by
 * name, whereas cards act on list positions, so several tests use services with equal names to
 * keep the two apart. The fixture lasts for the whole run; the container and window are replaced
 * for every test.
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/transient_message.h"
#include "screens/services_packs/pack_card.h"
#include "screens/services_packs/services_packs_screen.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

const QString kPackEditor = QStringLiteral("packEditor");

// A null price or an empty category leaves the key out altogether, which is how the tests build
// incomplete entries.
ValueMap service(const QString &name, const Value &price, const QString &category = QString())
{
    ValueMap entry{{QStringLiteral("name"), name}};
    if (!price.isNull())
        entry.insert(QStringLiteral("price"), price);
    if (!category.isEmpty())
        entry.insert(QStringLiteral("category"), category);
    return entry;
}

// As in service(), a null price or original price means a missing key, not a stored null.
ValueMap pack(const QString &name, const ValueList &services, const Value &price, const Value &original)
{
    ValueMap entry{{QStringLiteral("name"), name}, {QStringLiteral("services"), services}};
    if (!price.isNull())
        entry.insert(QStringLiteral("price"), price);
    if (!original.isNull())
        entry.insert(QStringLiteral("originalPrice"), original);
    return entry;
}

// Matches by position because names may repeat, and skips cards that aren't visible. Null means
// not there yet, so callers poll it.
PackCard *packCard(QWidget *root, qsizetype position)
{
    for (PackCard *card : root->findChildren<PackCard *>()) {
        if (card->isVisible() && card->position() == position)
            return card;
    }
    return nullptr;
}

// Describes the editor's chips in one comparable list: "hidden:" in front of a chip that isn't
// visible, "*" after a checked one, so a checked chip that is filtered out reads "hidden:Coupe*".
// The editor must be open.
QStringList chipStates(const QString &prefix)
{
    QStringList states;
    QWidget *editor = openDialog(kPackEditor);
    for (auto *chip : editor->findChildren<ui::ChoiceChip *>()) {
        // Filter pills are ChoiceChips as well, so the object name prefix is what tells the two
        // groups apart.
        if (chip->objectName().startsWith(prefix))
            states.append((chip->isVisible() ? QString() : QStringLiteral("hidden:")) + chip->text()
                          + (chip->isChecked() ? QStringLiteral("*") : QString()));
    }
    return states;
}

} // namespace

class PacksPriorityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<CatalogueFixture>();
    }

    void init()
    {
        AppLocalizations::setCurrent(nullptr);
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<PageWindow>();
    }

    void cleanup()
    {
        // The page holds a reference to the container, so the window has to be destroyed before
        // it.
        m_window.reset();
        m_container.reset();
        m_fixture->signOut();
        settle();
    }

    void packCards_data()
    {
        QTest::addColumn<ValueMap>("entry");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        // (180 - 150) / 180 is 16.7 percent, shown rounded as -17%.
        QTest::newRow("discount") << pack("Duo", {"A", "B"}, 150.0, 180.0) << "180 MAD"
                                  << "150 MAD"
                                  << "-17%";
        // The original price and the discount appear only when the original is higher than the
        // price; an equal, lower or missing original hides both.
        QTest::newRow("same price") << pack("Duo", {"A"}, 180.0, 180.0) << QString() << "180 MAD" << QString();
        QTest::newRow("dearer") << pack("Duo", {"A"}, 200.0, 180.0) << QString() << "200 MAD" << QString();
        QTest::newRow("no original") << pack("Duo", {"A"}, 90.0, Value()) << QString() << "90 MAD" << QString();
        // A missing price counts as 0, which makes the discount on 50 a full -100%.
        QTest::newRow("no price") << pack("Duo", {"A"}, Value(), 50.0) << "50 MAD"
                                  << "0 MAD"
                                  << "-100%";
    }

    void packCards()
    {
        QFETCH(ValueMap, entry);
        QFETCH(QString, original);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        m_fixture->signInOwner({{QStringLiteral("servicePacks"), ValueList{entry}}});
        showTab(1);
        PackCard *card = nullptr;
        QTRY_VERIFY((card = packCard(&m_window->window(), 0)));
        const auto text = [card](const char *name) {
            auto *label = card->findChild<QLabel *>(QLatin1String(name));
            // isHidden() looks at the label's own state, so a label that was hidden reads as empty
            // here and matches the empty strings in the rows.
            return label->isHidden() ? QString() : label->text();
        };
        QCOMPARE(text("packName"), QStringLiteral("Duo"));
        QCOMPARE(text("packOriginalPrice"), original);
        QCOMPARE(text("packPrice"), price);
        QCOMPARE(text("packDiscount"), discount);
    }

    // The stored price is shown and kept; a key of the mobile application stays.
    void editKeepsThePrice()
    {
        // "Gone" has no entry among the services, and the stored original price of 100 doesn't
        // match the services either, so the editor has something to recalculate.
        ValueMap stored = pack("Mariée", {"Coupe", "Gone"}, 99.5, 100.0);
        stored.insert(QStringLiteral("imageUrl"), QStringLiteral("https://img.example/p.jpg"));
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"), ValueList{service("Coupe", qint64(60))}},
                                    {QStringLiteral("servicePacks"), ValueList{stored}}});
        showTab(1);
        openPack(0);
        QCOMPARE(inDialog<QLineEdit>(kPackEditor, QStringLiteral("packPriceField"))->text(), QStringLiteral("99.5"));
        // Recalculated from the services that still exist: only "Coupe" counts, with 60, and the
        // stored 100 is dropped.
        QCOMPARE(inDialog<QLabel>(kPackEditor, QStringLiteral("packOriginalPrice"))->text(),
                 QStringLiteral("Prix original : 60 MAD"));
        click(inDialog<QPushButton>(kPackEditor, QStringLiteral("packSaveButton")));
        QTRY_VERIFY(!openDialog(kPackEditor));
        const ValueMap saved = m_fixture->storedList(salonId, QStringLiteral("servicePacks")).at(0).toMap();
        QCOMPARE(saved.value(QStringLiteral("price")), Value(99.5));
        // The deleted service keeps its name and adds nothing.
        QCOMPARE(saved.value(QStringLiteral("services")), Value(ValueList{"Coupe", "Gone"}));
        // Saved as a double although the service's price is stored as an integer. It ends up below
        // the pack's price of 99.5, which doesn't block the save.
        QCOMPARE(saved.value(QStringLiteral("originalPrice")), Value(60.0));
        QCOMPARE(saved.value(QStringLiteral("imageUrl")), stored.value(QStringLiteral("imageUrl")));
        // Existing keys keep their places and the description is added last, even though nothing
        // was typed into it.
        QCOMPARE(saved.keys(), (QStringList{"name", "services", "price", "originalPrice", "imageUrl", "description"}));
    }

    // Walks through the form's checks in the order they are made: name, then services, then price.
    // Each refusal leaves the editor open, so the same fields are filled in step by step.
    void addChecksTheForm()
    {
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"), ValueList{service("Coupe", 100.0), service("Brushing", qint64(80))}}});
        showTab(1);
        click(m_window->waitFor<QPushButton>(QStringLiteral("servicesAddButton")));
        QTRY_VERIFY(openDialog(kPackEditor));
        QCOMPARE(inDialog<QPushButton>(kPackEditor, QStringLiteral("packSaveButton"))->text(),
                 QStringLiteral("Ajouter"));
        auto *save = inDialog<QPushButton>(kPackEditor, QStringLiteral("packSaveButton"));
        click(save);
        QTRY_COMPARE(m_window->message(), QStringLiteral("Le nom du pack est requis"));
        QCOMPARE(m_window->messageKind(), int(ui::MessageKind::Plain));
        QTest::keyClicks(inDialog<QLineEdit>(kPackEditor, QStringLiteral("packNameField")), QStringLiteral(" Duo "));
        click(save);
        // Polled, because the message about the name may still be showing when the second save is
        // refused.
        QTRY_COMPARE(m_window->message(), QStringLiteral("Sélectionnez au moins un service"));
        // Clicked in reverse on purpose: the stored pack must list "Brushing" before "Coupe", in
        // the order of selection and not of the service list. The sum is 80 + 100 = 180.
        click(inDialog(kPackEditor, QStringLiteral("packServiceChip_1")));
        click(inDialog(kPackEditor, QStringLiteral("packServiceChip_0")));
        QTRY_COMPARE(inDialog<QLabel>(kPackEditor, QStringLiteral("packOriginalPrice"))->text(),
                     QStringLiteral("Prix original : 180 MAD"));
        auto *price = inDialog<QLineEdit>(kPackEditor, QStringLiteral("packPriceField"));
        QTest::keyClicks(price, QStringLiteral("-5"));
        click(save);
        QTRY_VERIFY(inDialog<QLabel>(kPackEditor, QStringLiteral("packPriceFrameError")));
        // Gives an unwanted save time to arrive before the list is checked for being empty.
        settle();
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("servicePacks")).size(), 0);
        price->clear();
        QTest::keyClicks(price, QStringLiteral("150"));
        QTest::keyClicks(inDialog<QPlainTextEdit>(kPackEditor, QStringLiteral("packDescriptionField")),
                         QStringLiteral(" Deux soins "));
        click(save);
        QTRY_VERIFY(!openDialog(kPackEditor));
        // The name and description are stored without the spaces typed around them, and the
        // original price is the sum shown in the editor.
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("servicePacks")).at(0).toMap(),
                 (ValueMap{{QStringLiteral("name"), QStringLiteral("Duo")},
                           {QStringLiteral("description"), QStringLiteral("Deux soins")},
                           {QStringLiteral("services"), ValueList{"Brushing", "Coupe"}},
                           {QStringLiteral("price"), 150.0},
                           {QStringLiteral("originalPrice"), 180.0}}));
    }

    // Two services share the name "Coupe" with prices of 100 and 999, which shows what selecting
    // by name means for the chips and for the sum.
    void categoryFilterAndTwins()
    {
        m_fixture->signInOwner({{QStringLiteral("services"),
                                 ValueList{service("Coupe", 100.0, "Coiffure"), service("Vernis", 40.0, "Ongles"),
                                           service("Coupe", 999.0, "Coiffure"),
                                           ValueMap{{QStringLiteral("name"), QStringLiteral("Sur mesure")},
                                                    {QStringLiteral("category"), QStringLiteral("Personnalisé")},
                                                    {QStringLiteral("visibleTo"), ValueList{"c1"}}}}}});
        showTab(1);
        click(m_window->waitFor<QPushButton>(QStringLiteral("servicesAddButton")));
        QTRY_VERIFY(openDialog(kPackEditor));
        QStringList pills;
        for (auto *pill : openDialog(kPackEditor)->findChildren<ui::ChoiceChip *>()) {
            if (pill->objectName().startsWith(QStringLiteral("packFilter_")))
                pills.append(pill->text());
        }
        // Each category appears once after "Tous", although two services share "Coiffure".
        QCOMPARE(pills, (QStringList{"Tous", "Coiffure", "Ongles", "Personnalisé"}));
        click(inDialog(kPackEditor, QStringLiteral("packServiceChip_0")));
        // One click checks both twins, since a pack stores names and can't tell them apart.
        QCOMPARE(chipStates(QStringLiteral("packServiceChip_")),
                 (QStringList{"Coupe*", "Vernis", "Coupe*", "Sur mesure"}));
        click(inDialog(kPackEditor, QStringLiteral("packFilter_Ongles")));
        // Filtering only hides chips; the hidden "Coupe" stays selected.
        QTRY_COMPARE(chipStates(QStringLiteral("packServiceChip_")),
                     (QStringList{"hidden:Coupe*", "Vernis", "hidden:Coupe*", "hidden:Sur mesure"}));
        click(inDialog(kPackEditor, QStringLiteral("packServiceChip_1")));
        // The hidden selection still counts, and a name is priced once, by its first entry: 100 +
        // 40 = 140, without the twin's 999.
        QTRY_COMPARE(inDialog<QLabel>(kPackEditor, QStringLiteral("packOriginalPrice"))->text(),
                     QStringLiteral("Prix original : 140 MAD"));
    }

    // " Coiffure " and "Coiffure" are the same category once trimmed. With a single category there
    // is nothing to filter, so the row is left out.
    void noFilterRowForOneCategory()
    {
        m_fixture->signInOwner(
            {{QStringLiteral("services"),
              ValueList{service("Coupe", 100.0, "Coiffure"), service("Brushing", 50.0, " Coiffure ")}}});
        showTab(1);
        click(m_window->waitFor<QPushButton>(QStringLiteral("servicesAddButton")));
        QTRY_VERIFY(openDialog(kPackEditor));
        QVERIFY(!inDialog(kPackEditor, QStringLiteral("packFilterScroll")));
    }

    // Deletes the second of two packs, so removing the wrong position would leave "B" behind and
    // fail the last check.
    void deletePackAsks()
    {
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("servicePacks"), ValueList{pack("A", {"x"}, 1.0, 2.0), pack("B", {"y"}, 1.0, 2.0)}}});
        showTab(1);
        PackCard *card = nullptr;
        QTRY_VERIFY((card = packCard(&m_window->window(), 1)));
        click(card->findChild<QToolButton *>(QStringLiteral("packDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        QCOMPARE(inDialog<QLabel>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogText"))->text(),
                 QStringLiteral("Vous êtes sur le point de supprimer « B ». Cette action est définitive."));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogConfirm")));
        QTRY_COMPARE(m_fixture->storedList(salonId, QStringLiteral("servicePacks")).size(), 1);
        QCOMPARE(
            m_fixture->storedList(salonId, QStringLiteral("servicePacks")).at(0).toMap().value(QStringLiteral("name")),
            Value(QStringLiteral("A")));
    }

    // The first row has no services at all; the second has services, but no active member who
    // performs them. Each case has its own message.
    void priorityMessages_data()
    {
        QTest::addColumn<ValueList>("services");
        QTest::addColumn<QString>("message");
        QTest::newRow("no service") << ValueList{} << "Aucun service configuré.";
        QTest::newRow("nobody active performs them")
            << ValueList{service("Coupe", Value()), service("Soin", Value())} << "Aucun service avec membres assignés";
    }

    void priorityMessages()
    {
        QFETCH(ValueList, services);
        QFETCH(QString, message);
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("services"), services}});
        // The last argument adds the member as inactive. She performs "Coupe" and still doesn't
        // count, and the first row shows that an empty service list is reported whatever members
        // exist.
        m_fixture->addMember(salonId, QStringLiteral("m1"), QStringLiteral("Inès"), {"Coupe"}, false);
        showTab(2);
        QLabel *label = nullptr;
        QTRY_VERIFY((label = m_window->waitFor<QLabel>(QStringLiteral("priorityMessage"))));
        QTRY_COMPARE(label->text(), message);
    }

    // Two services named alike: each card moves its own entry; the first move stores every member
    // shown, and an identifier it does not know keeps its place.
    void priorityMovesByPosition()
    {
        // "gone" matches no member added below. The second entry has no stored priority, so its
        // card starts from the default order.
        const ValueMap first{{QStringLiteral("name"), QStringLiteral("Coupe")},
                             {QStringLiteral("memberPriority"), ValueList{"m2", "gone"}}};
        const ValueMap second{{QStringLiteral("name"), QStringLiteral("Coupe")}, {QStringLiteral("duration"), 45}};
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("services"), ValueList{first, second}}});
        m_fixture->addMember(salonId, QStringLiteral("m1"), QStringLiteral("Amal"), {"Coupe"});
        m_fixture->addMember(salonId, QStringLiteral("m2"), QStringLiteral("Hind"), {"Coupe"});
        m_fixture->addMember(salonId, QStringLiteral("m3"), QStringLiteral("Zoé"), {"Coupe"});
        showTab(2);
        QWidget *card = nullptr;
        QTRY_VERIFY((card = m_window->waitFor(QStringLiteral("priorityCard_1"))));
        // Waits until all three members are listed, because the buttons checked next depend on the
        // length of the list.
        QTRY_COMPARE(card->findChildren<QLabel *>(QStringLiteral("priorityMemberName")).size(), 3);
        // The first member can't go up and the last can't go down, so these buttons must not
        // exist.
        QVERIFY(!card->findChild<QToolButton *>(QStringLiteral("priorityUp_0")));
        QVERIFY(!card->findChild<QToolButton *>(QStringLiteral("priorityDown_2")));
        click(card->findChild<QToolButton *>(QStringLiteral("priorityDown_0")));
        // The card starts as m1, m2, m3; moving the first down gives m2, m1, m3. The whole order
        // is stored, not just the pair that changed places.
        QTRY_COMPARE(m_fixture->storedList(salonId, QStringLiteral("services"))
                         .at(1)
                         .toMap()
                         .value(QStringLiteral("memberPriority")),
                     Value(ValueList{"m2", "m1", "m3"}));
        // The entry with the same name must stay as it was, since the move goes by position.
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("services")).at(0).toMap(), first);

        QWidget *firstCard = nullptr;
        QTRY_VERIFY((firstCard = m_window->waitFor(QStringLiteral("priorityCard_0"))));
        QStringList names;
        for (QLabel *name : firstCard->findChildren<QLabel *>(QStringLiteral("priorityMemberName")))
            names.append(name->text());
        // The stored m2 comes first, the members without a stored place follow in their default
        // order, and "gone" is not shown.
        QCOMPARE(names, (QStringList{"Hind", "Amal", "Zoé"}));
        click(firstCard->findChild<QToolButton *>(QStringLiteral("priorityUp_2")));
        // Moving m3 above m1 makes the visible order m2, m3, m1. Those three fill the places
        // around "gone", which stays second.
        QTRY_COMPARE(m_fixture->storedList(salonId, QStringLiteral("services"))
                         .at(0)
                         .toMap()
                         .value(QStringLiteral("memberPriority")),
                     Value(ValueList{"m2", "gone", "m3", "m1"}));
    }

    // A move redraws the names in place: the list keeps its scroll position and its buttons.
    void priorityMoveKeepsTheScrollPosition()
    {
        // Twelve cards make the list taller than its viewport; without a scroll range the test
        // would prove nothing.
        ValueList services;
        for (int i = 0; i < 12; ++i)
            services.append(ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")}});
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("services"), services}});
        m_fixture->addMember(salonId, QStringLiteral("m1"), QStringLiteral("Amal"), {"Coupe"});
        m_fixture->addMember(salonId, QStringLiteral("m2"), QStringLiteral("Hind"), {"Coupe"});
        m_fixture->addMember(salonId, QStringLiteral("m3"), QStringLiteral("Zoé"), {"Coupe"});
        showTab(2);
        QWidget *last = nullptr;
        QTRY_VERIFY((last = m_window->waitFor(QStringLiteral("priorityCard_11"))));
        auto *scroll = m_window->waitFor<QScrollArea>(QStringLiteral("priorityScroll"));
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The last card is brought into view, so the position is above zero and a jump back to the
        // top would be noticed.
        scroll->ensureWidgetVisible(last);
        const int position = scroll->verticalScrollBar()->value();
        QVERIFY(position > 0);
        // QPointer becomes null when its button is deleted, so a rebuilt list can be told from one
        // updated in place.
        QPointer<QToolButton> down = last->findChild<QToolButton *>(QStringLiteral("priorityDown_0"));
        click(down);
        QTRY_COMPARE(m_fixture->storedList(salonId, QStringLiteral("services"))
                         .at(11)
                         .toMap()
                         .value(QStringLiteral("memberPriority")),
                     Value(ValueList{"m2", "m1", "m3"}));
        // Looked up afresh, so this checks the name on display whether or not the card was
        // replaced; the QPointer below settles that question.
        QTRY_COMPARE(m_window->waitFor(QStringLiteral("priorityCard_11"))
                         ->findChildren<QLabel *>(QStringLiteral("priorityMemberName"))
                         .at(0)
                         ->text(),
                     QStringLiteral("Hind"));
        // A late redraw could still delete the button or reset the scroll bar, so both checks wait
        // for it.
        settle();
        QVERIFY(down);
        QCOMPARE(scroll->verticalScrollBar()->value(), position);
    }

private:
    // The salon's data has to be stored before this call. Index 1 is the packs tab and 2 the
    // priority tab; the index is set after the tab bar appears, because the page is new each time.
    void showTab(int index)
    {
        m_window->setPage(new ServicesPacksScreen(*m_container));
        QTabBar *tabs = m_window->waitFor<QTabBar>(QStringLiteral("servicesTabs"));
        QVERIFY(tabs);
        tabs->setCurrentIndex(index);
    }

    // Opens the editor on an existing pack. The packs tab must already be selected, as packCard()
    // ignores cards that aren't visible.
    void openPack(qsizetype position)
    {
        PackCard *card = nullptr;
        QTRY_VERIFY((card = packCard(&m_window->window(), position)));
        click(card->findChild<QToolButton *>(QStringLiteral("packEditButton")));
        QTRY_VERIFY(openDialog(kPackEditor));
    }

    // Reverse destruction takes the window first, then the container, then the fixture.
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<PageWindow> m_window;
};

// The moc output follows because the Q_OBJECT class lives in this .cpp file and has no header of
// its own.
QTEST_MAIN(PacksPriorityTest)
#include "packs_priority_test.moc"
