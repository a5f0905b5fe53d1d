/*
 * Drives the service editor dialog as a user would: a test seeds a salon through the fixture,
 * shows the services page, opens the editor from a card or the add button, then types and clicks.
 * Results are read from the dialog's widgets, from the editor's working form, or from the lists
 * and images the fixture holds after a save. One fixture serves the whole run, while the container
 * and window are rebuilt around each test, so cleanup has to undo what a test left in the fixture.
 * Saving and redrawing finish later than the click, so expected changes are polled for, and checks
 * that nothing happened come after settle().
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/toggle_switch.h"
#include "screens/services_packs/service_card.h"
#include "screens/services_packs/service_editor.h"
#include "screens/services_packs/services_packs_screen.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// The name by which the helpers find the editor among open dialogs; the message and confirm
// dialogs are looked up under names of their own.
const QString kEditor = QStringLiteral("serviceEditor");

// The three items differ on purpose: one with both addresses, one with only a url, one with only
// an empty thumbnail. All three count towards the number shown in lockedChoices, and the empty
// label forces the card to supply its own title.
ValueMap galleryChoice(const QString &url, const QString &thumbnail)
{
    return ValueMap{{QStringLiteral("isGallery"), true},
                    {QStringLiteral("label"), QString()},
                    {QStringLiteral("galleryItems"),
                     ValueList{ValueMap{{QStringLiteral("url"), url}, {QStringLiteral("thumbnailUrl"), thumbnail}},
                               ValueMap{{QStringLiteral("url"), QStringLiteral("x")}},
                               ValueMap{{QStringLiteral("thumbnailUrl"), QString()}}}}};
}

// The id is fixed at "c1", so two of these in one step would share an id; the tests put at most
// one in each step.
ValueMap pricedChoice(const QString &label, qint64 price)
{
    return ValueMap{{QStringLiteral("id"), QStringLiteral("c1")},
                    {QStringLiteral("label"), label},
                    {QStringLiteral("priceModifier"), price},
                    {QStringLiteral("durationModifier"), qint64(0)}};
}

// The keys are given in the order id, label, choices, the same order optionsSwitchAndNewSteps
// expects from steps the editor creates.
ValueMap step(const QString &id, const QString &label, const ValueList &choices)
{
    return ValueMap{{QStringLiteral("id"), id}, {QStringLiteral("label"), label}, {QStringLiteral("choices"), choices}};
}

// Card numbers start at 1, while the form's steps and the stored lists are indexed from 0: card 2
// is steps.at(1).
QWidget *stepCard(int number)
{
    return inDialog(kEditor, QStringLiteral("optionStep_%1").arg(number));
}

// Looks the card up afresh on each call, because adding a choice or a step may replace the cards.
// A missing card gives nullptr, which lets QTRY_VERIFY keep polling while the cards are being
// redrawn.
template<typename T = QWidget>
T *inStep(int number, const QString &name)
{
    QWidget *card = stepCard(number);
    return card ? visibleChild<T>(card, name) : nullptr;
}

// Counts upwards from card 1 and stops at the first number without a card, so the result is right
// only while numbering has no gaps. After the first of two steps is removed, it returns 1 only if
// the remaining card has been renumbered to 1.
int shownSteps()
{
    int count = 0;
    while (stepCard(count + 1))
        ++count;
    return count;
}

} // namespace

// Qt Test runs the private slots by itself: initTestCase once, init and cleanup around each test
// and each data row, and a slot ending in _data to supply the rows of the test it is named after.
class ServiceEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, so the theme is in place before the first window exists and the fixture's state
    // carries over from one test to the next unless cleanup resets it.
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<CatalogueFixture>();
    }

    // The current localization is global, so it is reset here to keep one test from affecting
    // another; the texts expected below are the French ones. The container is made anew so that no
    // page state survives from the previous test.
    void init()
    {
        AppLocalizations::setCurrent(nullptr);
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<PageWindow>();
    }

    // Qt Test calls this even when a test stopped at a failed check, so the resets cannot be left
    // to the end of the tests themselves.
    void cleanup()
    {
        // The window goes first because its page was built with a reference to the container,
        // which must outlive it.
        m_window.reset();
        m_container.reset();
        // stepImagesWaitForTheSave makes writes fail on purpose; if it stops halfway, this keeps
        // the failure from spreading to the tests after it.
        m_fixture->writes().failWritesTo(std::nullopt);
        m_fixture->signOut();
        settle();
    }

    void addWithTheDefaults()
    {
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("salonType"), QStringLiteral("homme")}});
        m_fixture->addMember(salonId, QStringLiteral("m1"), QStringLiteral("Karim"), {});
        // The last argument makes this member inactive: two members are added, yet only one chip
        // may appear in the dialog.
        m_fixture->addMember(salonId, QStringLiteral("m2"), QStringLiteral("Omar"), {}, false);
        showPage();
        QPushButton *add = m_window->waitFor<QPushButton>(QStringLiteral("servicesAddButton"));
        QTest::qWait(300); // the team arrives after the salon
        click(add);
        QTRY_VERIFY(openDialog(kEditor));
        QCOMPARE(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton"))->text(),
                 QStringLiteral("Ajouter"));
        // A service that is not stored yet has nothing to delete, so the button must be absent.
        QVERIFY(!inDialog(kEditor, QStringLiteral("serviceEditorDeleteButton")));
        // Only active members are offered.
        QTRY_COMPARE(openDialog(kEditor)->findChildren<ui::ChoiceChip *>(QStringLiteral("serviceMemberChip")).size(),
                     1);
        QCOMPARE(inDialog<QComboBox>(kEditor, QStringLiteral("serviceCategoryField"))->currentText(),
                 QStringLiteral("Coiffure"));
        QCOMPARE(inDialog<QLineEdit>(kEditor, QStringLiteral("serviceDurationField"))->text(), QStringLiteral("30"));

        // Without a name nothing happens.
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        // The dialog is open already, so polling for it would pass at once. Waiting first gives a
        // wrongly accepted save the time to close it.
        settle();
        QVERIFY(openDialog(kEditor));
        // The spaces around the name are deliberate: " Barbe " has to be stored as "Barbe".
        QTest::keyClicks(inDialog<QLineEdit>(kEditor, QStringLiteral("serviceNameField")), QStringLiteral(" Barbe "));
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));
        const ValueList services = m_fixture->storedList(salonId, QStringLiteral("services"));
        QCOMPARE(services.size(), 1);
        // The whole map is compared, so an extra key fails as well as a missing one. The price
        // field was left alone and gives 0.0, and the member on offer was not clicked, so
        // assignedMembers is an empty list.
        QCOMPARE(services.at(0).toMap(),
                 (ValueMap{{QStringLiteral("name"), QStringLiteral("Barbe")},
                           {QStringLiteral("price"), 0.0},
                           {QStringLiteral("duration"), qint64(30)},
                           {QStringLiteral("category"), QStringLiteral("Coiffure")},
                           {QStringLiteral("assignedMembers"), ValueList{}},
                           {QStringLiteral("paymentMode"), QStringLiteral("none")}}));
        // The salon was seeded without categories, so this entry can only come from saving the
        // service.
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("serviceCategories")), (ValueList{"Coiffure"}));
    }

    // An entry with keys the editor does not know: it goes back with them, in their places.
    void editKeepsTheEntryWhole()
    {
        const ValueMap stored{{QStringLiteral("name"), QStringLiteral("Balayage")},
                              {QStringLiteral("zIndex"), qint64(3)},
                              {QStringLiteral("price"), qint64(400)},
                              {QStringLiteral("duration"), 90},
                              {QStringLiteral("category"), QStringLiteral("Coloration")},
                              {QStringLiteral("memberPriority"), ValueList{"m1"}},
                              {QStringLiteral("imageUrl"), QStringLiteral("https://img.example/b.jpg")},
                              {QStringLiteral("mobileOnly"), ValueMap{{QStringLiteral("v"), 2.5}}}};
        // A neighbour placed before the edited entry: it shows that the save changes position 1
        // and leaves position 0 as it was.
        const ValueMap other{{QStringLiteral("name"), QStringLiteral("Autre")}, {QStringLiteral("weird"), qint64(7)}};
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("services"), ValueList{other, stored}}});
        showPage();
        openEditorOf(1);
        auto *name = inDialog<QLineEdit>(kEditor, QStringLiteral("serviceNameField"));
        QCOMPARE(inDialog<QLineEdit>(kEditor, QStringLiteral("servicePriceField"))->text(), QStringLiteral("400"));
        // Selecting everything first makes the typed text replace the old name instead of being
        // added to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Balayage miel"));
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));
        const ValueList services = m_fixture->storedList(salonId, QStringLiteral("services"));
        QCOMPARE(services.at(0).toMap(), other);
        const ValueMap saved = services.at(1).toMap();
        // The order matters here, not just the set of keys. Stored keys keep their places, and the
        // two that the entry lacked, assignedMembers and paymentMode, are appended at the end.
        QCOMPARE(saved.keys(),
                 (QStringList{"name", "zIndex", "price", "duration", "category", "memberPriority", "imageUrl",
                              "mobileOnly", "assignedMembers", "paymentMode"}));
        QCOMPARE(saved.value(QStringLiteral("name")), Value(QStringLiteral("Balayage miel")));
        QCOMPARE(saved.value(QStringLiteral("price")), Value(qint64(400)));
        QCOMPARE(saved.value(QStringLiteral("mobileOnly")), stored.value(QStringLiteral("mobileOnly")));
    }

    void priceFieldRefusesNonNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nan") << "nan";
        QTest::newRow("inf") << "inf";
        QTest::newRow("negative") << "-20";
    }

    void priceFieldRefusesNonNumbers()
    {
        QFETCH(QString, text);
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"),
                                     ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Soin")},
                                                        {QStringLiteral("price"), 100.0}}}}});
        showPage();
        openEditorOf(0);
        auto *price = inDialog<QLineEdit>(kEditor, QStringLiteral("servicePriceField"));
        price->selectAll();
        QTest::keyClicks(price, text);
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QLabel *error = nullptr;
        // The assignment inside the condition is intended: the label appears only after the
        // refused save, and each retry looks it up again until the pointer is set.
        QTRY_VERIFY((error = inDialog<QLabel>(kEditor, QStringLiteral("servicePriceFieldFrameError"))));
        QCOMPARE(error->text(), QStringLiteral("Veuillez saisir un prix valide."));
        settle();
        QVERIFY(openDialog(kEditor));
        // The old price must still be stored: the refusal has to come before anything is written.
        QCOMPARE(
            m_fixture->storedList(salonId, QStringLiteral("services")).at(0).toMap().value(QStringLiteral("price")),
            Value(100.0));
    }

    // Typing goes into the working steps without redrawing the fields.
    void typingKeepsTheField()
    {
        m_fixture->signInOwner({{QStringLiteral("services"),
                                 ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Manucure")},
                                                    {QStringLiteral("isComplex"), true},
                                                    {QStringLiteral("options"),
                                                     ValueList{step("s1", "Fin", {pricedChoice("Unie", 0)})}}}}}});
        showPage();
        openEditorOf(0);
        // This pointer serves as the field's identity: finding the same address after typing shows
        // that the widget was not rebuilt.
        auto *stepName = inStep<QLineEdit>(1, QStringLiteral("stepNameField"));
        QVERIFY(stepName);
        stepName->setFocus();
        // The cursor stands after the "F" of "Fin", so typing "in" gives "F" + "in" + "in" =
        // "Finin" and moves the cursor from 1 to 3. Setting the text again from the form would
        // send the cursor to the end, at 5.
        stepName->setCursorPosition(1);
        QTest::keyClicks(stepName, QStringLiteral("in"));
        settle();
        QCOMPARE(inStep<QLineEdit>(1, QStringLiteral("stepNameField")), stepName);
        QCOMPARE(stepName->text(), QStringLiteral("Finin"));
        QCOMPARE(stepName->cursorPosition(), 3);
        QVERIFY(stepName->hasFocus());

        auto *price = inStep<QLineEdit>(1, QStringLiteral("choicePrice"));
        price->setFocus();
        price->selectAll();
        // A lone minus is not a number yet and would be saved as 0, but the field has to keep
        // showing "-"; if it were rewritten from the parsed value, no negative amount could be
        // typed.
        QTest::keyClicks(price, QStringLiteral("-"));
        settle();
        QCOMPARE(inStep<QLineEdit>(1, QStringLiteral("choicePrice")), price);
        QCOMPARE(price->text(), QStringLiteral("-"));
        QTest::keyClicks(price, QStringLiteral("15"));
        // Nothing has been saved at this point, so the check reads the editor's working form: "-"
        // followed by "15" must have arrived there as -15.
        auto *editor = qobject_cast<ServiceEditor *>(openDialog(kEditor));
        const ValueMap choice = editor->form().steps.choices(0).at(0).toMap();
        QCOMPARE(choice.value(QStringLiteral("priceModifier")), Value(qint64(-15)));
        QCOMPARE(editor->form().steps.step(0).value(QStringLiteral("label")), Value(QStringLiteral("Finin")));

        // Adding a choice draws the cards again.
        click(inStep<QPushButton>(1, QStringLiteral("addChoiceButton")));
        // The card can be missing for a moment during the redraw, so a null card counts as 0
        // fields instead of being dereferenced. One seeded choice plus the new one makes 2.
        QTRY_COMPARE(stepCard(1) ? stepCard(1)->findChildren<QLineEdit *>(QStringLiteral("choiceNameField")).size() : 0,
                     2);
        // stepName may point to a deleted widget by now, so it is only compared and no longer
        // used.
        QVERIFY(inStep<QLineEdit>(1, QStringLiteral("stepNameField")) != stepName);
    }

    // Modifiers are whole numbers with an optional sign: "+7" gives 7, while "2.5" is not cut down
    // to 2 but counts as no number and gives 0, like an empty field or a lone minus.
    void modifierTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("signed") << "-15" << qint64(-15);
        QTest::newRow("decimal") << "2.5" << qint64(0);
        QTest::newRow("lone minus") << "-" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("plus") << "+7" << qint64(7);
    }

    void modifierTexts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, stored);
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"),
                                     ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Manucure")},
                                                        {QStringLiteral("isComplex"), true},
                                                        {QStringLiteral("options"),
                                                         ValueList{step("s1", "Fin", {pricedChoice("Unie", 9)})}}}}}});
        showPage();
        openEditorOf(0);
        auto *duration = inStep<QLineEdit>(1, QStringLiteral("choiceDuration"));
        duration->selectAll();
        // Needed for the "empty" row: keyClicks with an empty text types nothing, so the selected
        // old value would otherwise stay in the field.
        QTest::keyClick(duration, Qt::Key_Backspace);
        QTest::keyClicks(duration, text);
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));
        const ValueMap choice = m_fixture->storedList(salonId, QStringLiteral("services"))
                                    .at(0)
                                    .toMap()
                                    .value(QStringLiteral("options"))
                                    .toList()
                                    .at(0)
                                    .toMap()
                                    .value(QStringLiteral("choices"))
                                    .toList()
                                    .at(0)
                                    .toMap();
        QCOMPARE(choice.value(QStringLiteral("durationModifier")), Value(stored));
        // Only the duration was edited; the seeded price modifier of 9 shows that the two fields
        // do not get mixed up.
        QCOMPARE(choice.value(QStringLiteral("priceModifier")), Value(qint64(9)));
    }

    void optionsSwitchAndNewSteps()
    {
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"), ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Soin")}}}}});
        showPage();
        openEditorOf(0);
        QCOMPARE(shownSteps(), 0);
        // The service has neither isComplex nor options, so it starts without cards. Switching on
        // supplies a first step, and going off and on again must again give one step, not two.
        auto *options = inDialog<ui::ToggleSwitch>(kEditor, QStringLiteral("serviceOptionsSwitch"));
        click(options);
        QTRY_COMPARE(shownSteps(), 1);
        click(options);
        QTRY_COMPARE(shownSteps(), 0);
        click(options);
        QTRY_COMPARE(shownSteps(), 1);
        // Each click waits for its new card before the next one, and the button is looked up again
        // each time in case the redraw replaced it.
        click(inDialog<QPushButton>(kEditor, QStringLiteral("addStepButton")));
        QTRY_COMPARE(shownSteps(), 2);
        click(inDialog<QPushButton>(kEditor, QStringLiteral("addStepButton")));
        QTRY_COMPARE(shownSteps(), 3);
        // The choice is added to the middle step, so a mix-up between card numbers and list
        // positions would put it in the wrong entry below.
        click(inStep<QPushButton>(2, QStringLiteral("addChoiceButton")));
        QTRY_VERIFY(inStep<QLineEdit>(2, QStringLiteral("choiceNameField")));
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));

        const ValueMap saved = m_fixture->storedList(salonId, QStringLiteral("services")).at(0).toMap();
        QCOMPARE(saved.value(QStringLiteral("isComplex")), Value(true));
        const ValueList steps = saved.value(QStringLiteral("options")).toList();
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(0).toMap().value(QStringLiteral("id")), Value(QStringLiteral("step1")));
        const QString second = steps.at(1).toMap().value(QStringLiteral("id")).toString();
        const QString third = steps.at(2).toMap().value(QStringLiteral("id")).toString();
        QVERIFY(second.startsWith(QStringLiteral("step")) && third.startsWith(QStringLiteral("step")));
        // mid(4) drops the prefix "step" and leaves the number, for example "step12" gives 12. The
        // strict comparison also shows that two steps added in quick succession get different ids.
        QVERIFY(second.mid(4).toLongLong() < third.mid(4).toLongLong());
        QCOMPARE(steps.at(0).toMap().keys(), (QStringList{"id", "label", "choices"}));
        const ValueMap choice = steps.at(1).toMap().value(QStringLiteral("choices")).toList().at(0).toMap();
        QCOMPARE(choice.keys(), (QStringList{"id", "label", "priceModifier", "durationModifier"}));
        QVERIFY(choice.value(QStringLiteral("id")).toString().startsWith(QLatin1Char('c')));
    }

    void lockedChoices()
    {
        m_fixture->signInOwner(
            {{QStringLiteral("services"),
              ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Ongles")},
                                 {QStringLiteral("isComplex"), true},
                                 {QStringLiteral("options"),
                                  ValueList{step("s1", "Décor",
                                                 {galleryChoice("u", "t"),
                                                  ValueMap{{QStringLiteral("isCustom"), true},
                                                           {QStringLiteral("label"), QStringLiteral("  ")}}})}}}}}});
        showPage();
        openEditorOf(0);
        QWidget *gallery = inStep(1, QStringLiteral("galleryChoice"));
        QVERIFY(gallery);
        QCOMPARE(gallery->findChild<QLabel *>(QStringLiteral("lockedChoiceTitle"))->text(),
                 QStringLiteral("Galerie de designs"));
        QCOMPARE(gallery->findChild<QLabel *>(QStringLiteral("lockedChoiceSubtitle"))->text(),
                 QStringLiteral("Galerie de designs (3) · géré sur l'app mobile"));
        // No text fields and no tool buttons means that the gallery can be neither edited nor
        // removed from this card.
        QVERIFY(gallery->findChildren<QLineEdit *>().isEmpty());
        QVERIFY(gallery->findChildren<QToolButton *>().isEmpty());
        QWidget *custom = inStep(1, QStringLiteral("customChoice"));
        QCOMPARE(custom->findChild<QLabel *>(QStringLiteral("lockedChoiceTitle"))->text(),
                 QStringLiteral("Choix personnalisé"));
    }

    // Removing a step deletes nothing before Save; a failed save deletes nothing either.
    void stepImagesWaitForTheSave()
    {
        // The images are really stored, so their existence can be checked after each stage:
        // removal, closing without saving, failed save and successful save.
        const QString url = m_fixture->storeImage(QStringLiteral("gallery/s1.jpg"));
        const QString thumbnail = m_fixture->storeImage(QStringLiteral("gallery/s1_t.jpg"));
        const ValueMap entry{{QStringLiteral("name"), QStringLiteral("Ongles")},
                             {QStringLiteral("isComplex"), true},
                             {QStringLiteral("options"),
                              ValueList{step("s1", "Décor", {galleryChoice(url, thumbnail)}),
                                        step("s2", "Finition", {pricedChoice("Mat", 10)})}}};
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("services"), ValueList{entry}}});
        showPage();

        openEditorOf(0);
        click(inStep<QToolButton>(1, QStringLiteral("stepRemoveButton")));
        QTRY_COMPARE(shownSteps(), 1);
        // Closing without saving throws away the working steps; the stored entry must be equal to
        // the seeded one, with both of its steps.
        DesktopDialog::close(openDialog(kEditor));
        QTRY_VERIFY(!openDialog(kEditor));
        settle();
        QVERIFY(CatalogueFixture::imageExists(url) && CatalogueFixture::imageExists(thumbnail));
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("services")).at(0).toMap(), entry);

        openEditorOf(0);
        click(inStep<QToolButton>(1, QStringLiteral("stepRemoveButton")));
        QTRY_COMPARE(shownSteps(), 1);
        // Writes under this path now fail, which covers the salon and therefore the save of its
        // services.
        m_fixture->writes().failWritesTo(QStringLiteral("salons/"));
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(m_window->message().startsWith(QStringLiteral("Erreur: ")));
        settle();
        QVERIFY(openDialog(kEditor));
        QVERIFY(CatalogueFixture::imageExists(url) && CatalogueFixture::imageExists(thumbnail));

        // The dialog is still open with the step already removed, so the same edit can be saved
        // again without repeating it.
        m_fixture->writes().failWritesTo(std::nullopt);
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));
        const ValueList steps = m_fixture->storedList(salonId, QStringLiteral("services"))
                                    .at(0)
                                    .toMap()
                                    .value(QStringLiteral("options"))
                                    .toList();
        QCOMPARE(steps.size(), 1);
        // The images may go only after the new list is written, which can be later than the
        // closing of the dialog, so their disappearance is polled for.
        QTRY_VERIFY(!CatalogueFixture::imageExists(url));
        QTRY_VERIFY(!CatalogueFixture::imageExists(thumbnail));
    }

    void optionsOffDropsTheirImages()
    {
        const QString url = m_fixture->storeImage(QStringLiteral("gallery/o.jpg"));
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"),
                                     ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Ongles")},
                                                        {QStringLiteral("isComplex"), true},
                                                        {QStringLiteral("options"),
                                                         ValueList{step("s1", "Décor", {galleryChoice(url, "")})}}}}}});
        showPage();
        openEditorOf(0);
        click(inDialog<ui::ToggleSwitch>(kEditor, QStringLiteral("serviceOptionsSwitch")));
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));
        const ValueMap saved = m_fixture->storedList(salonId, QStringLiteral("services")).at(0).toMap();
        // Switching options off takes both keys out of the entry; isComplex is not stored as
        // false.
        QVERIFY(!saved.contains(QStringLiteral("isComplex")) && !saved.contains(QStringLiteral("options")));
        QTRY_VERIFY(!CatalogueFixture::imageExists(url));
    }

    void paymentSectionFollowsCardPayments()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"),
                                     ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Soin")},
                                                        {QStringLiteral("paymentMode"), QStringLiteral("percentage")},
                                                        {QStringLiteral("paymentValue"), 12.5}}}}});
        showPage();
        openEditorOf(0);
        settle();
        // The salon has no card payment settings yet, and that counts as disabled even though the
        // service has a stored payment mode.
        QVERIFY(!inDialog(kEditor, QStringLiteral("paymentSection")));
        // The salon is changed while the editor is open: the section has to appear and disappear
        // without the dialog being reopened.
        m_fixture->patchSalon(salonId,
                              {{QStringLiteral("stripeConnect"), ValueMap{{QStringLiteral("chargesEnabled"), true}}}});
        QTRY_VERIFY(inDialog(kEditor, QStringLiteral("paymentSection")));
        QVERIFY(inDialog<QRadioButton>(kEditor, QStringLiteral("paymentMode_percentage"))->isChecked());
        auto *percentage = inDialog<QLineEdit>(kEditor, QStringLiteral("paymentPercentageField"));
        QCOMPARE(percentage->text(), QStringLiteral("12.5"));
        m_fixture->patchSalon(salonId,
                              {{QStringLiteral("stripeConnect"), ValueMap{{QStringLiteral("chargesEnabled"), false}}}});
        QTRY_VERIFY(!inDialog(kEditor, QStringLiteral("paymentSection")));
        // Hidden, the stored mode and percentage go back as they were.
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));
        ValueMap saved = m_fixture->storedList(salonId, QStringLiteral("services")).at(0).toMap();
        QCOMPARE(saved.value(QStringLiteral("paymentMode")), Value(QStringLiteral("percentage")));
        QCOMPARE(saved.value(QStringLiteral("paymentValue")), Value(12.5));

        m_fixture->patchSalon(salonId,
                              {{QStringLiteral("stripeConnect"), ValueMap{{QStringLiteral("chargesEnabled"), true}}}});
        openEditorOf(0);
        QTRY_VERIFY(inDialog(kEditor, QStringLiteral("paymentSection")));
        // The click goes to the row and not to the radio button, so the whole row has to select
        // the mode.
        click(inDialog(kEditor, QStringLiteral("paymentModeRow_full")));
        QTRY_VERIFY(!inDialog(kEditor, QStringLiteral("paymentPercentageField")));
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton")));
        QTRY_VERIFY(!openDialog(kEditor));
        saved = m_fixture->storedList(salonId, QStringLiteral("services")).at(0).toMap();
        QCOMPARE(saved.value(QStringLiteral("paymentMode")), Value(QStringLiteral("full")));
        // A value belongs to the percentage mode, so choosing full payment removes the key. This
        // differs from the hidden section above, where the untouched 12.5 is kept.
        QVERIFY(!saved.contains(QStringLiteral("paymentValue")));
    }

    // The dialog's delete is the list's: refused while a pack names the service, asked, then written.
    void deleteFromTheDialog()
    {
        const QString url = m_fixture->storeImage(QStringLiteral("gallery/d.jpg"));
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"),
              ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")}},
                        ValueMap{{QStringLiteral("name"), QStringLiteral("Ongles")},
                                 {QStringLiteral("isComplex"), true},
                                 {QStringLiteral("options"), ValueList{step("s1", "D", {galleryChoice(url, "")})}}}}},
             {QStringLiteral("servicePacks"),
              ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Mariée")},
                                 {QStringLiteral("services"), ValueList{"Coupe"}}}}}});
        showPage();
        openEditorOf(0);
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceEditorDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("messageDialog")));
        click(inDialog<QPushButton>(QStringLiteral("messageDialog"), QStringLiteral("messageDialogClose")));
        QTRY_VERIFY(!openDialog(QStringLiteral("messageDialog")));
        // After the refusal the editor stays open underneath; it is closed by hand so that the
        // next openEditorOf finds no dialog left over.
        QVERIFY(openDialog(kEditor));
        DesktopDialog::close(openDialog(kEditor));
        QTRY_VERIFY(!openDialog(kEditor));

        openEditorOf(1);
        click(inDialog<QPushButton>(kEditor, QStringLiteral("serviceEditorDeleteButton")));
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogConfirm")));
        // Confirming closes the editor as well, as its service no longer exists.
        QTRY_VERIFY(!openDialog(kEditor));
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("services")).size(), 1);
        QTRY_VERIFY(!CatalogueFixture::imageExists(url));
    }

    // One save at a time: a double click writes once.
    void doubleClickSavesOnce()
    {
        const QString salonId = m_fixture->signInOwner();
        showPage();
        click(m_window->waitFor<QPushButton>(QStringLiteral("servicesAddButton")));
        QTRY_VERIFY(openDialog(kEditor));
        QTest::keyClicks(inDialog<QLineEdit>(kEditor, QStringLiteral("serviceNameField")), QStringLiteral("Soin"));
        auto *save = inDialog<QPushButton>(kEditor, QStringLiteral("serviceSaveButton"));
        // Both clicks before the event loop runs, as a double click comes.
        QTest::mouseClick(save, Qt::LeftButton);
        // Checked without polling: the first click must disable the button before it returns,
        // since the second one follows with no event loop in between.
        QVERIFY(!save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(!openDialog(kEditor));
        // Gives a possible second write the time to land before the services are counted.
        settle();
        QCOMPARE(m_fixture->storedList(salonId, QStringLiteral("services")).size(), 1);
    }

private:
    // Called after the salon is seeded and the owner signed in, so that the page has an account to
    // load from.
    void showPage() { m_window->setPage(new ServicesPacksScreen(*m_container)); }

    // Opens the editor from the card at this zero-based place in the services list. QTRY_VERIFY
    // leaves the function with a plain return on failure, so the helper has to return void and
    // cannot hand back the dialog.
    void openEditorOf(qsizetype position)
    {
        ServiceCard *card = nullptr;
        // The cards appear some time after the page is shown, so the search is repeated until one
        // matches. Hidden cards are skipped, as a click needs a visible one.
        QTRY_VERIFY([&] {
            for (ServiceCard *candidate : m_window->window().findChildren<ServiceCard *>()) {
                if (candidate->isVisible() && candidate->position() == position)
                    card = candidate;
            }
            return card != nullptr;
        }());
        click(card->findChild<QToolButton *>(QStringLiteral("serviceEditButton")));
        QTRY_VERIFY(openDialog(kEditor));
    }

    // Members are destroyed in reverse order, so the window goes before the container and the
    // container before the fixture, matching the order in cleanup.
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<PageWindow> m_window;
};

// Supplies main() with the QApplication the widgets need. The include after it is required because
// a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(ServiceEditorTest)
#include "service_editor_test.moc"
