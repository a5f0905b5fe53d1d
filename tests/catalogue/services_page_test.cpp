/*
 * Drives the services and packs screen through its own widgets and checks what it shows against
 * what the salon's document holds. A test signs in an account, calls show(), polls with the QTRY_
 * macros until the tabs or cards are there, then clicks and reads both the widgets and the stored
 * lists. One fixture, and so one backend, serves the whole run, while the state container and the
 * window are made anew for each test. cleanup() takes back what a test left in the shared fixture.
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/transient_message.h"
#include "screens/services_packs/service_card.h"
#include "screens/services_packs/services_packs_screen.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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

ValueMap entry(const QString &name, const QString &category, const ValueMap &more = {})
{
    ValueMap service{{QStringLiteral("name"), name}, {QStringLiteral("category"), category}};
    for (const auto &[key, value] : more)
        service.insert(key, value);
    return service;
}

// A service meant for one client. The tests expect it to count in the tab's total, yet to show
// under the "Personnalisé" pill and not under "Tous".
ValueMap clientOnly(const QString &name)
{
    return entry(name, QStringLiteral("Personnalisé"),
                 {{QStringLiteral("visibleTo"), ValueList{QStringLiteral("client-1")}},
                  {QStringLiteral("description"), QString()}});
}

// Turns a service into one with options and hangs a gallery three levels down: options, then
// choices, then galleryItems. The urls come flat, each picture followed by its thumbnail.
ValueMap withGallery(ValueMap service, const QStringList &urls)
{
    ValueList items;
    // Takes the urls two at a time: {a, at} gives one item with url a and thumbnailUrl at. The
    // bound i + 1 leaves out a last url that has no partner, so three urls still give one item.
    for (qsizetype i = 0; i + 1 < urls.size(); i += 2)
        items.append(ValueMap{{QStringLiteral("url"), urls.at(i)}, {QStringLiteral("thumbnailUrl"), urls.at(i + 1)}});
    service.insert(QStringLiteral("isComplex"), true);
    service.insert(QStringLiteral("options"),
                   ValueList{ValueMap{{QStringLiteral("id"), QStringLiteral("step1")},
                                      {QStringLiteral("label"), QStringLiteral("Design")},
                                      {QStringLiteral("choices"),
                                       ValueList{ValueMap{{QStringLiteral("isGallery"), true},
                                                          {QStringLiteral("label"), QString()},
                                                          {QStringLiteral("galleryItems"), items}}}}}});
    return service;
}

// Names in the order the eye meets them. findChildren() follows the object tree, so the cards are
// sorted by y(), which is relative to the parent and so compares only cards that share one. Hidden
// cards are left out, but a card scrolled out of view still counts as visible to Qt.
QStringList shownServiceNames(QWidget *root)
{
    QList<ServiceCard *> cards;
    for (ServiceCard *card : root->findChildren<ServiceCard *>()) {
        if (card->isVisible())
            cards.append(card);
    }
    std::sort(cards.begin(), cards.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    QStringList names;
    for (ServiceCard *card : cards)
        names.append(card->findChild<QLabel *>(QStringLiteral("serviceName"))->text());
    return names;
}

QStringList storedNames(const ValueList &services)
{
    QStringList names;
    for (const Value &service : services)
        names.append(service.toMap().value(QStringLiteral("name")).toString());
    return names;
}

// Finds a shown card by its index, which in an unfiltered list is that of the service in the
// stored list. Null while no such card is shown, which lets QTRY_VERIFY poll it until the data has
// arrived.
ServiceCard *cardAt(QWidget *root, qsizetype position)
{
    for (ServiceCard *card : root->findChildren<ServiceCard *>()) {
        if (card->isVisible() && card->position() == position)
            return card;
    }
    return nullptr;
}

} // namespace

class ServicesPageTest : public QObject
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
        // The current localization is process-wide, so it is cleared before each screen is built;
        // the French texts expected below are those shown with none set.
        AppLocalizations::setCurrent(nullptr);
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<PageWindow>();
    }

    // The window goes before the container, since its screen was built on a reference to that
    // container. The write failure is lifted here as well as in the test that sets it, because a
    // failed check there returns before its own reset and would leave the next tests unable to
    // store a salon.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_fixture->writes().failWritesTo(std::nullopt);
        m_fixture->signOut();
        settle();
    }

    void ringWithoutSalon()
    {
        const QString email = uniqueName(QStringLiteral("nosalon")) + QStringLiteral("@example.com");
        m_fixture->backend().seedProfile(m_fixture->backend().createAccount(email), QStringLiteral("owner"));
        m_fixture->backend().signIn(email);
        show();
        QTRY_VERIFY(visibleChild<ui::ProgressRing>(&m_window->window(), QStringLiteral("servicesLoading")));
        // Checked after the ring has appeared; before that the page would be absent simply because
        // nothing was built yet.
        QVERIFY(!visibleChild<QWidget>(&m_window->window(), QStringLiteral("servicesPage")));
    }

    // Follows the tab titles and the one add button, whose text and dialog depend on the current
    // tab: a pack on tab 1, a service on tabs 0 and 2.
    void frameCountsAndAddButton()
    {
        m_fixture->signInOwner(
            {{QStringLiteral("services"), ValueList{entry("Coupe", "Coiffure"), clientOnly("Sur mesure")}},
             {QStringLiteral("servicePacks"), ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("P")}}}}});
        show();
        QTabBar *tabs = nullptr;
        QTRY_VERIFY((tabs = visibleChild<QTabBar>(&m_window->window(), QStringLiteral("servicesTabs"))));
        // Two, as the client-only service counts too. This title is polled because the data can
        // arrive after the tab bar; the next two are read at once.
        QTRY_COMPARE(tabs->tabText(0), QStringLiteral("Services (2)"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Packs (1)"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Priorité"));
        auto *add = visibleChild<QPushButton>(&m_window->window(), QStringLiteral("servicesAddButton"));
        QCOMPARE(add->text(), QStringLiteral("Ajouter un service"));
        tabs->setCurrentIndex(1);
        QCOMPARE(add->text(), QStringLiteral("Ajouter un pack"));
        click(add);
        QTRY_VERIFY(openDialog(QStringLiteral("packEditor")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!openDialog(QStringLiteral("packEditor")));
        tabs->setCurrentIndex(2);
        QCOMPARE(add->text(), QStringLiteral("Ajouter un service"));
        click(add);
        QTRY_VERIFY(openDialog(QStringLiteral("serviceEditor")));
    }

    void emptySalon()
    {
        m_fixture->signInOwner();
        show();
        QTRY_VERIFY(visibleChild<QLabel>(&m_window->window(), QStringLiteral("servicesEmpty")));
        QCOMPARE(visibleChild<QLabel>(&m_window->window(), QStringLiteral("servicesEmpty"))->text(),
                 QStringLiteral("Aucun service configuré."));
        QVERIFY(!visibleChild<ui::ChoiceChip>(&m_window->window(), QStringLiteral("servicesFilter_all")));
    }

    // The pill column holds object names, where a category's pill carries the category after the
    // colon. Expected names stand in stored order: "Coupe" and "Brushing" share a category though
    // three entries lie between them.
    void filters_data()
    {
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QStringList>("names");
        // The service without a category belongs here and has no pill of its own; the client-only
        // one is left out.
        QTest::newRow("Tous") << "servicesFilter_all" << QStringList{"Coupe", "Sans catégorie", "Vernis", "Brushing"};
        QTest::newRow("a category") << "servicesFilter_category:Coiffure" << QStringList{"Coupe", "Brushing"};
        QTest::newRow("Personnalisé") << "servicesFilter_custom" << QStringList{"Sur mesure"};
    }

    void filters()
    {
        QFETCH(QString, pill);
        QFETCH(QStringList, names);
        ValueMap noCategory{{QStringLiteral("name"), QStringLiteral("Sans catégorie")}};
        m_fixture->signInOwner({{QStringLiteral("services"),
                                 ValueList{entry("Coupe", "Coiffure"), noCategory, entry("Vernis", "Ongles"),
                                           clientOnly("Sur mesure"), entry("Brushing", "Coiffure")}}});
        show();
        QTRY_VERIFY(visibleChild<ui::ChoiceChip>(&m_window->window(), pill));
        QStringList pills;
        for (auto *chip : m_window->window().findChildren<ui::ChoiceChip *>()) {
            if (chip->objectName().startsWith(QStringLiteral("servicesFilter_")))
                pills.append(chip->text());
        }
        // One pill per category, in the order the services first name them: "Coiffure" is named
        // twice but stands once, and the service without a category adds none. findChildren()
        // returns siblings in child order, which this comparison relies on.
        QCOMPARE(pills, (QStringList{"Tous", "Coiffure", "Ongles", "Personnalisé"}));
        click(visibleChild<ui::ChoiceChip>(&m_window->window(), pill));
        QTRY_COMPARE(shownServiceNames(&m_window->window()), names);
        for (auto *chip : m_window->window().findChildren<ui::ChoiceChip *>()) {
            if (chip->objectName().startsWith(QStringLiteral("servicesFilter_")))
                QCOMPARE(chip->isChecked(), chip->objectName() == pill);
        }
    }

    // The filter lasts: when its last entry goes, no pill is marked and the list stays empty.
    void filterOutlivesItsLastEntry()
    {
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"), ValueList{entry("Coupe", "Coiffure"), entry("Vernis", "Ongles")}}});
        show();
        QTRY_VERIFY(
            visibleChild<ui::ChoiceChip>(&m_window->window(), QStringLiteral("servicesFilter_category:Ongles")));
        click(visibleChild<ui::ChoiceChip>(&m_window->window(), QStringLiteral("servicesFilter_category:Ongles")));
        QTRY_COMPARE(shownServiceNames(&m_window->window()), QStringList{"Vernis"});
        // The only "Ongles" service leaves the stored list while its filter is on. "Coupe" stays,
        // so an empty list afterwards comes from the filter and not from an empty salon.
        m_fixture->patchSalon(salonId, {{QStringLiteral("services"), ValueList{entry("Coupe", "Coiffure")}}});
        QTRY_VERIFY(!m_window->window().findChild<ui::ChoiceChip *>(QStringLiteral("servicesFilter_category:Ongles")));
        QTRY_COMPARE(shownServiceNames(&m_window->window()), QStringList{});
        for (auto *chip : m_window->window().findChildren<ui::ChoiceChip *>()) {
            if (chip->objectName().startsWith(QStringLiteral("servicesFilter_")))
                QVERIFY2(!chip->isChecked(), qPrintable(chip->objectName()));
        }
    }

    // Two cards at the extremes: one entry with nothing but a title, which gets the default texts,
    // and one with price, duration, options and members filled in.
    void cardShowsTheEntry()
    {
        m_fixture->signInOwner({{QStringLiteral("currency"), QStringLiteral("EUR")},
                                {QStringLiteral("services"),
                                 ValueList{ValueMap{{QStringLiteral("title"), QStringLiteral("Ancien nom")}},
                                           entry("Coloration", "Coloration",
                                                 {{QStringLiteral("price"), qint64(80)},
                                                  {QStringLiteral("duration"), 45},
                                                  {QStringLiteral("isComplex"), true},
                                                  {QStringLiteral("assignedMembers"), ValueList{"Amal", "Hind"}}})}}});
        show();
        ServiceCard *plain = nullptr;
        QTRY_VERIFY((plain = cardAt(&m_window->window(), 0)));
        // The title field is not taken for a name: the label falls back to "Service", not to
        // "Ancien nom".
        QCOMPARE(plain->findChild<QLabel *>(QStringLiteral("serviceName"))->text(), QStringLiteral("Service"));
        QCOMPARE(plain->findChild<QLabel *>(QStringLiteral("serviceDuration"))->text(), QStringLiteral("30 min"));
        QCOMPARE(plain->findChild<QLabel *>(QStringLiteral("servicePrice"))->text(), QStringLiteral("0.00 €"));
        // isHidden() asks about the label's own flag; isVisible() would also be false when some
        // parent is hidden and would prove less.
        QVERIFY(plain->findChild<QLabel *>(QStringLiteral("serviceCategory"))->isHidden());
        QVERIFY(plain->findChild<QLabel *>(QStringLiteral("serviceOptionsBadge"))->isHidden());
        ServiceCard *full = cardAt(&m_window->window(), 1);
        QCOMPARE(full->findChild<QLabel *>(QStringLiteral("servicePrice"))->text(), QStringLiteral("80.00 €"));
        QCOMPARE(full->findChild<QLabel *>(QStringLiteral("serviceDuration"))->text(), QStringLiteral("45 min"));
        QVERIFY(!full->findChild<QLabel *>(QStringLiteral("serviceOptionsBadge"))->isHidden());
        QStringList members;
        for (QLabel *name : full->findChildren<QLabel *>(QStringLiteral("serviceMemberName")))
            members.append(name->text());
        QCOMPARE(members, (QStringList{"Amal", "Hind"}));
    }

    void deletionRefusedWhilePacksNameIt()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"), ValueList{entry("Coupe", "Coiffure")}},
                                    {QStringLiteral("servicePacks"),
                                     ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Autre")},
                                                        {QStringLiteral("services"), ValueList{"Soin"}}},
                                               ValueMap{{QStringLiteral("name"), QStringLiteral("Mariée")},
                                                        {QStringLiteral("services"), ValueList{"Coupe"}}},
                                               ValueMap{{QStringLiteral("name"), QStringLiteral("Détente")},
                                                        {QStringLiteral("services"), ValueList{"Coupe"}}}}}});
        show();
        QTRY_VERIFY(cardAt(&m_window->window(), 0));
        click(cardAt(&m_window->window(), 0)->findChild<QToolButton *>(QStringLiteral("serviceDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("messageDialog")));
        // Two packs name "Coupe", and the text names the first of them in stored order. "Autre"
        // comes earlier still, but lists only "Soin" and so must be passed over.
        QCOMPARE(inDialog<QLabel>(QStringLiteral("messageDialog"), QStringLiteral("messageDialogText"))->text(),
                 QStringLiteral("Ce service fait partie du pack \"Mariée\". Supprimez d'abord le pack."));
        click(inDialog<QPushButton>(QStringLiteral("messageDialog"), QStringLiteral("messageDialogClose")));
        QTRY_VERIFY(!openDialog(QStringLiteral("messageDialog")));
        QCOMPARE(storedNames(m_fixture->storedList(salonId, QStringLiteral("services"))), QStringList{"Coupe"});
    }

    void deletionAsksThenWritesOnce()
    {
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"), ValueList{entry("Coupe", "Coiffure"), entry("Vernis", "Ongles")}},
             {QStringLiteral("serviceCategories"), ValueList{"Coiffure", "Ongles"}}});
        show();
        QTRY_VERIFY(cardAt(&m_window->window(), 1));
        click(cardAt(&m_window->window(), 1)->findChild<QToolButton *>(QStringLiteral("serviceDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        QCOMPARE(inDialog<QLabel>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogText"))->text(),
                 QStringLiteral("Vous êtes sur le point de supprimer « Vernis ». Cette action est définitive."));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogCancel")));
        QTRY_VERIFY(!openDialog(QStringLiteral("confirmDialog")));
        // Time for a write that should not exist to land; without it the count of 2 would be read
        // too early to mean much.
        settle();
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("services")).size(), 2);

        click(cardAt(&m_window->window(), 1)->findChild<QToolButton *>(QStringLiteral("serviceDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogConfirm")));
        QTRY_COMPARE(storedNames(m_fixture->storedList(salonId, QStringLiteral("services"))), QStringList{"Coupe"});
        // "Ongles" has lost its last service and leaves the categories. The comparison does not
        // retry, so the category must already be gone when the service is, as it is when one write
        // changes both lists.
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("serviceCategories")), (ValueList{"Coiffure"}));
        QTRY_COMPARE(shownServiceNames(&m_window->window()), QStringList{"Coupe"});
    }

    // The pictures go only once the list that no longer names them is stored.
    void galleryImagesAfterTheWrite()
    {
        const QString a = m_fixture->storeImage(QStringLiteral("gallery/a.jpg"));
        const QString at = m_fixture->storeImage(QStringLiteral("gallery/a_t.jpg"));
        // Without this check the later absence of the files could mean that they had never been
        // stored.
        QVERIFY(CatalogueFixture::imageExists(a) && CatalogueFixture::imageExists(at));
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"), ValueList{withGallery(entry("Ongles", "Ongles"), {a, at})}}});
        show();
        QTRY_VERIFY(cardAt(&m_window->window(), 0));

        // Set only now, because signInOwner() must still be able to store the salon under the same
        // path.
        m_fixture->writes().failWritesTo(QStringLiteral("salons/"));
        click(cardAt(&m_window->window(), 0)->findChild<QToolButton *>(QStringLiteral("serviceDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogConfirm")));
        QTRY_VERIFY(m_window->message().startsWith(QStringLiteral("Erreur: ")));
        QCOMPARE(m_window->messageKind(), int(ui::MessageKind::Error));
        settle();
        QVERIFY(CatalogueFixture::imageExists(a) && CatalogueFixture::imageExists(at));
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("services")).size(), 1);

        m_fixture->writes().failWritesTo(std::nullopt);
        click(cardAt(&m_window->window(), 0)->findChild<QToolButton *>(QStringLiteral("serviceDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogConfirm")));
        QTRY_COMPARE(m_fixture->storedList(salonId, QStringLiteral("services")).size(), 0);
        // Polled, since the files go after the list has been stored and not with it.
        QTRY_VERIFY(!CatalogueFixture::imageExists(a));
        QTRY_VERIFY(!CatalogueFixture::imageExists(at));
    }

    // A saved card leaves the list where the owner had scrolled it.
    void saveKeepsTheScrollPosition()
    {
        // Thirty cards with members make a list long enough to scroll by more than 1000, the range
        // awaited below before the bar is moved.
        ValueList services;
        for (int i = 0; i < 30; ++i)
            services.append(entry(QStringLiteral("Service %1").arg(i), QStringLiteral("Coiffure"),
                                  {{QStringLiteral("assignedMembers"), ValueList{"Amal", "Hind"}}}));
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("services"), services}});
        show();
        QAbstractScrollArea *list = nullptr;
        QTRY_VERIFY((list = visibleChild<QAbstractScrollArea>(&m_window->window(), QStringLiteral("servicesScroll"))));
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 1000);
        // Short of the end by 200, so a list that jumped to either end after the save would not
        // pass for one that stayed.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() - 200);
        settle();
        const int scrolled = list->verticalScrollBar()->value();
        ServiceCard *card = nullptr;
        // Looks upwards for the lowest card that is on screen. isVisible() holds for cards
        // scrolled out of view too; a non-empty visibleRegion() is what tells that part of the
        // card can be clicked.
        for (qsizetype position = 29; position >= 0 && !card; --position) {
            ServiceCard *candidate = cardAt(&m_window->window(), position);
            if (candidate && !candidate->visibleRegion().isEmpty())
                card = candidate;
        }
        QVERIFY(card);
        QVERIFY(card->position() > 10);
        // The index outlives the save, whereas the card itself may be rebuilt; the later checks
        // look the card up again by it.
        const qsizetype position = card->position();
        click(card->findChild<QToolButton *>(QStringLiteral("serviceEditButton")));
        QTRY_VERIFY(inDialog<QLineEdit>(QStringLiteral("serviceEditor"), QStringLiteral("serviceNameField")));
        auto *name = inDialog<QLineEdit>(QStringLiteral("serviceEditor"), QStringLiteral("serviceNameField"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Renomme"));
        click(inDialog<QPushButton>(QStringLiteral("serviceEditor"), QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(QStringLiteral("serviceEditor")));
        QTRY_COMPARE(cardAt(&m_window->window(), position)->findChild<QLabel *>(QStringLiteral("serviceName"))->text(),
                     QStringLiteral("Renomme"));
        settle();
        QCOMPARE(storedNames(m_fixture->storedList(salonId, QStringLiteral("services"))).at(position),
                 QStringLiteral("Renomme"));
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    }

private:
    // Each test calls this after signing in, so the screen finds its account from the start. The
    // screen is bound to this test's container, which must therefore outlive it.
    void show() { m_window->setPage(new ServicesPacksScreen(*m_container)); }

    // The order matters for destruction too: members go in reverse, the window first, then the
    // container, then the fixture.
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<PageWindow> m_window;
};

QTEST_MAIN(ServicesPageTest)
#include "services_page_test.moc"
