/*
 * Drives the salon page as its owner would and compares what the widgets show with what the
 * database holds afterwards. A typical test seeds a salon through the fixture, opens the screen,
 * clicks through a dialog or the photo button, waits for a visible sign that the work has ended
 * and then reads the stored document. The fixture, the temporary directory and the store inside it
 * last for the whole run, while the upload gate, the file picker and the container are renewed
 * before each test. The clock stands still at a fixed time because photo names are made from it.
 */
#include "dashboard/dashboard_fixture.h"

#include "platform/storage/embedded/local_storage.h"
#include "platform/storage/storage.h"
#include "platform/ui/file_picker.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/transient_message.h"
#include "providers/desktop_nav_provider.h"
#include "screens/salon/hour_row.h"
#include "screens/salon/photo_tile.h"
#include "screens/salon/salon_content.h"
#include "screens/salon/salon_screen.h"
#include "screens/salon/time_dropdown.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "widgets/titled_card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <chrono>

namespace {

// A fixed UTC instant, so the milliseconds in a photo's path do not depend on the machine's time
// zone.
const QDateTime Now(QDate(2025, 6, 11), QTime(15, 0), QTimeZone::utc());
// The keys of the days as they are stored under workingHours, Monday first. The hour rows are
// named after them too, so a row can be found whatever language it shows.
const QString kDays[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};

// The store of the fixture behind a gate that can hold uploads back or make them fail.
class GatedStorage : public storage::StorageBackend
{
public:
    explicit GatedStorage(std::shared_ptr<storage::StorageBackend> inner) : m_inner(std::move(inner)) {}

    // Read again on every turn of the wait in putFile, so a test can let a held upload go on by
    // setting it back to false.
    bool closed = false;
    // Looked at after the gate, so an upload that was held back can still be made to fail.
    bool failing = false;
    // Counted on entry, before the gate: a held or failing upload is included.
    int uploads = 0;

    // The arguments are taken by value because the coroutine may be suspended for long after the
    // caller's own strings are gone.
    QCoro::Task<QString> putFile(QString objectPath, QString localFile) override
    {
        ++uploads;
        // Sleeping in short steps hands control back to the event loop, so the page stays alive
        // and can be checked while its upload is pending.
        while (closed)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // The exception reaches whoever awaits the task. Its text is deliberately specific: the
        // failed upload test expects a general message on the page instead.
        if (failing)
            throw storage::StorageError(QStringLiteral("unknown"), QStringLiteral("Le disque est plein"));
        const QString address = co_await m_inner->putFile(objectPath, localFile);
        co_return address;
    }
    // Downloads and removals go straight to the inner store; neither closed nor failing affects
    // them.
    QCoro::Task<QString> downloadUrl(QString objectPath) override { return m_inner->downloadUrl(objectPath); }
    QCoro::Task<void> remove(QString objectPath) override { return m_inner->remove(objectPath); }
    QCoro::Task<void> removeByUrl(QString url) override { return m_inner->removeByUrl(url); }

private:
    std::shared_ptr<storage::StorageBackend> m_inner;
};

// A null root or an absent label gives a text such as "<missing hourRowDay>", so the comparison
// fails with the name of what was not found.
QString labelText(const QWidget *root, const QString &name)
{
    auto *label = root ? root->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Builds the stored form of one day. The times are kept even when the day is closed.
cloud::ValueMap day(bool open, const QString &opening, const QString &closing)
{
    return {{QStringLiteral("isOpen"), open}, {QStringLiteral("open"), opening}, {QStringLiteral("close"), closing}};
}

// A hidden message counts as none, so an empty result means that nothing is being reported to the
// owner.
QString messageText(const QWidget *window)
{
    auto *message = window->findChild<ui::TransientMessage *>();
    return message && message->isVisible() ? message->text() : QString();
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each of them and around
// each row of a data-driven one. The helpers sit in the plain private part so that they are not
// taken for tests.
class SalonScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
        m_inner = embedded::LocalStorage::create(m_storageDir.path());
        // A real image file, which the replaced file picker hands out as the owner's choice.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        m_png = m_storageDir.filePath(QStringLiteral("photo.png"));
        QVERIFY(picture.save(m_png, "PNG"));
    }

    void init()
    {
        ProviderFixture::setNow(Now);
        // Without translations the page falls back to French, which is the language of most
        // expected texts here.
        AppLocalizations::setCurrent(nullptr);
        // A new gate starts open, not failing and with no uploads counted; the store behind it is
        // the same one throughout.
        m_storage = std::make_shared<GatedStorage>(m_inner);
        storage::Storage::setDefaultBackend(m_storage);
        m_picks = 0;
        m_picked = m_png;
        // Stands in for the file dialog. It reads m_picked at the moment of the pick, so a test
        // can still change the answer after this point.
        ui::setImageFilePicker([this]() -> std::optional<QString> {
            ++m_picks;
            return m_picked;
        });
        m_container = std::make_unique<state::Container>();
    }

    void cleanup()
    {
        // The screen was built on the container, so it has to go first.
        m_screen.reset();
        m_container.reset();
        // Drops the function that captured this object.
        ui::setImageFilePicker({});
        // Some tests, such as timeChoices, never sign in, so there may be no user to sign out.
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        ProviderFixture::restoreClock();
        ui::applyLanguage(qApp, Qt::LeftToRight);
        settle();
    }

    // The account is put together by hand, as signInOwner would also create a salon. The address
    // is made unique because accounts stay in the fixture from one test to the next.
    void ownerWithoutSalon()
    {
        const QString email = uniqueName(QStringLiteral("nosalon")) + QStringLiteral("@example.com");
        const QString uid = m_fixture->backend().createAccount(email);
        m_fixture->backend().seedProfile(uid, QStringLiteral("owner"));
        m_fixture->backend().signIn(email);
        SalonScreen *screen = open();
        // Looked up without waiting, so the screen has to create this label when it is built; what
        // is waited for is that it becomes visible.
        auto *title = screen->findChild<QLabel *>(QStringLiteral("salonNotConfigured"));
        QTRY_VERIFY(title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Salon non configuré"));
        QCOMPARE(labelText(screen, QStringLiteral("salonConfigureMobile")),
                 QStringLiteral("Configurez votre salon depuis l'application mobile."));
        QVERIFY(!screen->findChild<QAbstractButton *>(QStringLiteral("salonEditButton")));
    }

    void informationRows_data()
    {
        QTest::addColumn<cloud::ValueMap>("fields");
        QTest::addColumn<QString>("rating");
        QTest::newRow("no rating") << cloud::ValueMap() << "0.0 (0 avis)";
        QTest::newRow("rated") << cloud::ValueMap{{QStringLiteral("rating"), 4.5}, {QStringLiteral("reviewCount"), 12}}
                               << "4.5 (12 avis)";
        // The rating is stored as the integer 4 here and still has to be shown with one decimal,
        // as 4.0.
        QTest::newRow("whole rating") << cloud::ValueMap{{QStringLiteral("rating"), 4},
                                                         {QStringLiteral("reviewCount"), 1}}
                                      << "4.0 (1 avis)";
    }

    void informationRows()
    {
        QFETCH(cloud::ValueMap, fields);
        QFETCH(QString, rating);
        fields.insert(QStringLiteral("category"), QStringLiteral("Coiffure & beauté"));
        m_fixture->signInOwner(fields);
        SalonContent *content = openContent();
        QCOMPARE(labelText(content, QStringLiteral("salonInfoName")), QStringLiteral("Salon Yasmine"));
        QCOMPARE(labelText(content, QStringLiteral("salonInfoCategory")), QStringLiteral("Coiffure & beauté"));
        QCOMPARE(labelText(content, QStringLiteral("salonInfoRating")), rating);
        QCOMPARE(content->findChild<TitledCard *>(QStringLiteral("salonPhotosCard"))->title(),
                 QStringLiteral("Images (0)"));
        QVERIFY(content->findChild<QLabel *>(QStringLiteral("salonNoImages"))->isVisible());
        QCOMPARE(labelText(content, QStringLiteral("salonTitle")), QStringLiteral("Velora"));
    }

    // Saving the form may change the name, the address and the city, and nothing else. The salon
    // is therefore seeded with settings the form is not expected to touch, including nested maps
    // and a list, which are compared after the save.
    void editInformationKeepsEverythingElse()
    {
        const cloud::ValueMap loyalty{{QStringLiteral("cashbackPercent"), 8},
                                      {QStringLiteral("expirationDays"), 60},
                                      {QStringLiteral("pointsNeverExpire"), true}};
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("address"), QStringLiteral("1 rue Ancienne")},
             {QStringLiteral("loyaltyConfig"), loyalty},
             {QStringLiteral("aiPromosEnabled"), true},
             {QStringLiteral("googleReviewReward"),
              cloud::ValueMap{{QStringLiteral("enabled"), true}, {QStringLiteral("discountPercent"), 15}}},
             {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
             {QStringLiteral("currency"), QStringLiteral("EUR")},
             {QStringLiteral("servicePacks"), cloud::ValueList{cloud::ValueMap{{QStringLiteral("name"), "Pack"}}}},
             {QStringLiteral("rating"), 4.5}});
        SalonContent *content = openContent();
        QWidget *form = openInfoDialog();
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("salonAddressField"))->text(),
                 QStringLiteral("1 rue Ancienne"));
        // An emptied name is accepted and stored as an empty text; it neither blocks the save nor
        // brings the old name back.
        form->findChild<QLineEdit *>(QStringLiteral("salonNameField"))->clear();
        // Spaces around the text are cut off on saving, while those inside stay: this one is
        // stored as "12 rue Neuve".
        form->findChild<QLineEdit *>(QStringLiteral("salonAddressField"))->setText(QStringLiteral("  12 rue Neuve "));
        form->findChild<QLineEdit *>(QStringLiteral("salonCityField"))->setText(QStringLiteral("  Rabat  "));
        QTest::mouseClick(form->findChild<QAbstractButton *>(QStringLiteral("salonInfoSaveButton")), Qt::LeftButton);
        // The form disappears once the save has succeeded, so this wait is what makes the read
        // below meaningful.
        QTRY_VERIFY(!m_screen->findChild<QWidget *>(QStringLiteral("salonInfoForm")));

        const cloud::ValueMap stored = storedSalon(salonId);
        QCOMPARE(stored.value(QStringLiteral("name")).toString(), QString());
        QCOMPARE(stored.value(QStringLiteral("address")).toString(), QStringLiteral("12 rue Neuve"));
        QCOMPARE(stored.value(QStringLiteral("city")).toString(), QStringLiteral("Rabat"));
        QCOMPARE(stored.value(QStringLiteral("loyaltyConfig")).toMap(), loyalty);
        QCOMPARE(stored.value(QStringLiteral("aiPromosEnabled")).toBool(), true);
        QCOMPARE(stored.value(QStringLiteral("googleReviewReward")).toMap().value(QStringLiteral("discountPercent")),
                 cloud::Value(15));
        QCOMPARE(stored.value(QStringLiteral("timezone")).toString(), QStringLiteral("Europe/Paris"));
        QCOMPARE(stored.value(QStringLiteral("currency")).toString(), QStringLiteral("EUR"));
        QCOMPARE(stored.value(QStringLiteral("servicePacks")).toList().size(), 1);
        QCOMPARE(stored.value(QStringLiteral("rating")).toDouble(), 4.5);
        // The page was not reopened: the content that was there before the dialog has to pick up
        // the new values.
        QTRY_COMPARE(labelText(content, QStringLiteral("salonInfoCity")), QStringLiteral("Rabat"));
        QCOMPARE(labelText(content, QStringLiteral("salonInfoName")), QString());
    }

    void closingTheDialogDiscardsTheEdits()
    {
        const QString salonId = m_fixture->signInOwner();
        openContent();
        QWidget *form = openInfoDialog();
        form->findChild<QLineEdit *>(QStringLiteral("salonNameField"))->setText(QStringLiteral("Autre nom"));
        QTest::mouseClick(m_screen->findChild<QAbstractButton *>(QStringLiteral("dialogCloseButton")), Qt::LeftButton);
        QTRY_VERIFY(!m_screen->findChild<QWidget *>(QStringLiteral("salonInfoForm")));
        // A write that must not happen cannot be waited for, so the test settles first and then
        // reads the name once.
        settle();
        QCOMPARE(storedSalon(salonId).value(QStringLiteral("name")).toString(), QStringLiteral("Salon Yasmine"));
    }

    void aFailedSaveKeepsTheDialogAndSaysSo()
    {
        // A service whose category is not a text cannot be saved.
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"),
              cloud::ValueList{cloud::ValueMap{{QStringLiteral("name"), "Coupe"}, {QStringLiteral("category"), 3}}}}});
        openContent();
        QWidget *form = openInfoDialog();
        form->findChild<QLineEdit *>(QStringLiteral("salonNameField"))->setText(QStringLiteral("Autre nom"));
        QTest::mouseClick(form->findChild<QAbstractButton *>(QStringLiteral("salonInfoSaveButton")), Qt::LeftButton);
        // Only the start is compared, as the rest of the message depends on the error. After it,
        // the form must still be open with its button enabled, so that the owner can try again.
        QTRY_VERIFY(messageText(m_screen.get()).startsWith(QStringLiteral("Erreur: ")));
        QVERIFY(m_screen->findChild<QWidget *>(QStringLiteral("salonInfoForm")));
        QVERIFY(form->findChild<QAbstractButton *>(QStringLiteral("salonInfoSaveButton"))->isEnabled());
        // The save has to fail as a whole: the new name must not be stored although the name
        // itself was valid.
        QCOMPARE(storedSalon(salonId).value(QStringLiteral("name")).toString(), QStringLiteral("Salon Yasmine"));
    }

    void photosUploadOneAtATimeAndAreAllKept()
    {
        const QString salonId = m_fixture->signInOwner();
        SalonContent *content = openContent();
        auto *add = content->findChild<QAbstractButton *>(QStringLiteral("salonAddImageButton"));
        auto *progress = content->findChild<QWidget *>(QStringLiteral("salonUploadProgress"));
        QVERIFY(!progress->isVisible());

        // Closed before the click, so that the upload is sure to be still pending while the
        // progress and the button are checked.
        m_storage->closed = true;
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_COMPARE(m_storage->uploads, 1);
        QVERIFY(progress->isVisible());
        QVERIFY(!add->isEnabled());
        // A second photo waits for the first: no second pick while one uploads.
        content->addImage();
        settle();
        // The direct call to addImage went round the disabled button, so the count staying at 1
        // shows that the method itself refuses a second photo before opening the picker.
        QCOMPARE(m_picks, 1);
        m_storage->closed = false;
        // The button coming back marks the end of the first upload; a click before that would be
        // ignored.
        QTRY_VERIFY(add->isEnabled());
        QVERIFY(!progress->isVisible());

        // Photo paths are made from the clock, so without this extra millisecond both uploads
        // would have the same path.
        ProviderFixture::setNow(Now.addMSecs(1));
        QTest::mouseClick(add, Qt::LeftButton);
        // Each retry reads the document again. Two entries show that the second photo was added to
        // the first rather than stored in its place.
        QTRY_COMPARE(storedSalon(salonId).value(QStringLiteral("images")).toList().size(), 2);
        const cloud::ValueList images = storedSalon(salonId).value(QStringLiteral("images")).toList();
        // Named after the salon and the time, ".jpg" whatever the file; each upload its own.
        const QString first = QStringLiteral("salon_images/%1/%2.jpg").arg(salonId).arg(Now.toMSecsSinceEpoch());
        // With the fixed clock the two files are 1749654000000.jpg and 1749654000001.jpg, in the
        // salon's own folder.
        const QString second = QStringLiteral("salon_images/%1/%2.jpg").arg(salonId).arg(Now.toMSecsSinceEpoch() + 1);
        // The stored entry is the download address and not the path, so the expected value is
        // asked from the store. The list keeps the order of the uploads.
        QCOMPARE(images.at(0).toString(), test::await(m_inner->downloadUrl(first)));
        QCOMPARE(images.at(1).toString(), test::await(m_inner->downloadUrl(second)));
        QTRY_COMPARE(content->findChild<TitledCard *>(QStringLiteral("salonPhotosCard"))->title(),
                     QStringLiteral("Images (2)"));
        QTRY_COMPARE(content->findChildren<PhotoTile *>().size(), 2);
        QVERIFY(messageText(m_screen.get()).isEmpty());
    }

    void aFailedUploadChangesNothing()
    {
        const QString salonId = m_fixture->signInOwner();
        SalonContent *content = openContent();
        m_storage->failing = true;
        auto *add = content->findChild<QAbstractButton *>(QStringLiteral("salonAddImageButton"));
        QTest::mouseClick(add, Qt::LeftButton);
        // The text given to the exception in GatedStorage must not appear; the owner gets the
        // general explanation after the prefix.
        QTRY_COMPARE(messageText(m_screen.get()),
                     QStringLiteral("Erreur upload: Une erreur inattendue s'est produite. Réessayez ; si elle "
                                    "persiste, contactez l'assistance."));
        QCOMPARE(m_screen->findChild<ui::TransientMessage *>()->kind(), ui::MessageKind::Error);
        // A failure has to release the button as a success does, or no further photo could be
        // added.
        QVERIFY(add->isEnabled());
        QVERIFY(storedSalon(salonId).value(QStringLiteral("images")).toList().isEmpty());
        QCOMPARE(content->findChild<TitledCard *>(QStringLiteral("salonPhotosCard"))->title(),
                 QStringLiteral("Images (0)"));
    }

    void cancellingThePickDoesNothing()
    {
        const QString salonId = m_fixture->signInOwner();
        SalonContent *content = openContent();
        // No value stands for a file dialog that was cancelled.
        m_picked = std::nullopt;
        QTest::mouseClick(content->findChild<QAbstractButton *>(QStringLiteral("salonAddImageButton")), Qt::LeftButton);
        // Waits until the picker has answered, as the checks that nothing happened would otherwise
        // hold before the click had any effect.
        QTRY_COMPARE(m_picks, 1);
        settle();
        QCOMPARE(m_storage->uploads, 0);
        QVERIFY(messageText(m_screen.get()).isEmpty());
        QVERIFY(storedSalon(salonId).value(QStringLiteral("images")).toList().isEmpty());
    }

    void hoursCard_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<cloud::ValueMap>("hours");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QStringList>("shown");
        const QStringList closed(7, QStringLiteral("Fermé"));
        // An empty language leaves the translations unset, and a salon without hours shows seven
        // closed days.
        QTest::newRow("no hours") << "" << cloud::ValueMap() << QStringList{"Lundi",    "Mardi",  "Mercredi", "Jeudi",
                                                                            "Vendredi", "Samedi", "Dimanche"}
                                  << closed;
        // One irregular entry per day. Monday closes before it opens and is shown as it stands;
        // Tuesday has times but is closed; Wednesday is open without times and gets 09:00 - 18:00.
        // Thursday is a text instead of a map and Friday's isOpen is a text instead of a boolean,
        // so both count as closed, like the two days that are absent.
        cloud::ValueMap odd{{QStringLiteral("lundi"), day(true, QStringLiteral("18:00"), QStringLiteral("09:00"))},
                            {QStringLiteral("mardi"), day(false, QStringLiteral("09:00"), QStringLiteral("18:00"))},
                            {QStringLiteral("mercredi"), cloud::ValueMap{{QStringLiteral("isOpen"), true}}},
                            {QStringLiteral("jeudi"), QStringLiteral("toujours")},
                            {QStringLiteral("vendredi"), cloud::ValueMap{{QStringLiteral("isOpen"), "oui"}}}};
        QTest::newRow("as stored, in English")
            << "en" << odd << QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}
            << QStringList{"18:00 - 09:00", "Closed", "09:00 - 18:00", "Closed", "Closed", "Closed", "Closed"};
    }

    void hoursCard()
    {
        QFETCH(QString, language);
        QFETCH(cloud::ValueMap, hours);
        QFETCH(QStringList, days);
        QFETCH(QStringList, shown);
        // Chosen before the screen is opened, so the rows are built in that language from the
        // start.
        if (!language.isEmpty())
            DashboardFixture::useLanguage(language);
        m_fixture->signInOwner({{QStringLiteral("workingHours"), hours}});
        SalonContent *content = openContent();
        QStringList dayTexts;
        QStringList hourTexts;
        for (const QString &key : kDays) {
            // Found by the stored key, which stays French while the label inside the row is
            // translated.
            auto *row = content->findChild<HourRow *>(QStringLiteral("hourRow_") + key);
            dayTexts.append(labelText(row, QStringLiteral("hourRowDay")));
            hourTexts.append(row->hoursText());
        }
        QCOMPARE(dayTexts, days);
        QCOMPARE(hourTexts, shown);
        // The editor names the days as they are stored, whatever the language.
        QWidget *editor = openHoursEditor();
        QCOMPARE(labelText(editor, QStringLiteral("hoursDay_lundi")), QStringLiteral("Lundi"));
        QCOMPARE(labelText(editor, QStringLiteral("hoursDay_dimanche")), QStringLiteral("Dimanche"));
        AppLocalizations::setCurrent(nullptr);
    }

    void dayKeyOfALabel()
    {
        DashboardFixture::useLanguage(QStringLiteral("en"));
        // A label in the current language is turned back into its stored key. One that matches no
        // day is only put in lower case, as "Holiday" shows.
        QCOMPARE(SalonContent::dayKey(QStringLiteral("Wednesday")), QStringLiteral("mercredi"));
        QCOMPARE(SalonContent::dayKey(QStringLiteral("Holiday")), QStringLiteral("holiday"));
        AppLocalizations::setCurrent(nullptr);
        QCOMPARE(SalonContent::dayKey(QStringLiteral("dimanche")), QStringLiteral("dimanche"));
    }

    // Opens the editor and saves at once. What was stored has to survive, even where the editor
    // cannot show it, and only what is missing is filled in.
    void untouchedHoursAreSavedAsStored()
    {
        const cloud::ValueMap stored{
            {QStringLiteral("lundi"), day(true, QStringLiteral("08:15"), QStringLiteral("18:00"))},
            {QStringLiteral("mardi"), day(true, QStringLiteral("18:00"), QStringLiteral("09:00"))},
            {QStringLiteral("mercredi"),
             cloud::ValueMap{{QStringLiteral("isOpen"), true}, {QStringLiteral("pause"), QStringLiteral("13:00")}}},
            {QStringLiteral("feries"), cloud::ValueList{QStringLiteral("2025-07-30")}}};
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("workingHours"), stored}});
        openContent();
        QWidget *editor = openHoursEditor();
        // 08:15 is not a choice: the choice shows 06:00, and nothing is written by showing it.
        QCOMPARE(editor->findChild<TimeDropdown *>(QStringLiteral("hoursOpenTime_lundi"))->currentText(),
                 QStringLiteral("06:00"));
        QTest::mouseClick(editor->findChild<QAbstractButton *>(QStringLiteral("hoursSaveButton")), Qt::LeftButton);
        QTRY_VERIFY(!m_screen->findChild<QWidget *>(QStringLiteral("openingHoursEditor")));

        const cloud::ValueMap saved = storedSalon(salonId).value(QStringLiteral("workingHours")).toMap();
        // 08:15 is kept although the choice showed 06:00: the editor saves the value it was given
        // until the owner picks another.
        QCOMPARE(saved.value(QStringLiteral("lundi")).toMap(),
                 day(true, QStringLiteral("08:15"), QStringLiteral("18:00")));
        QCOMPARE(saved.value(QStringLiteral("mardi")).toMap(),
                 day(true, QStringLiteral("18:00"), QStringLiteral("09:00")));
        // The open day without times gains the default ones, and the unknown "pause" entry inside
        // it is kept.
        cloud::ValueMap wednesday = day(true, QStringLiteral("09:00"), QStringLiteral("18:00"));
        wednesday.insert(QStringLiteral("pause"), QStringLiteral("13:00"));
        QCOMPARE(saved.value(QStringLiteral("mercredi")).toMap(), wednesday);
        // A key that is not a day of the week passes through untouched, even though its value is a
        // list and not a map.
        QCOMPARE(saved.value(QStringLiteral("feries")), stored.value(QStringLiteral("feries")));
        // Days that were not stored are written as closed, with the default times beside them.
        for (const char *key : {"jeudi", "vendredi", "samedi", "dimanche"})
            QCOMPARE(saved.value(QLatin1String(key)).toMap(),
                     day(false, QStringLiteral("09:00"), QStringLiteral("18:00")));
        QTRY_COMPARE(m_screen->findChild<HourRow *>(QStringLiteral("hourRow_mardi"))->hoursText(),
                     QStringLiteral("18:00 - 09:00"));
    }

    void editingTheHours()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("workingHours"),
                                     cloud::ValueMap{{QStringLiteral("lundi"),
                                                      day(true, QStringLiteral("09:00"), QStringLiteral("19:30"))}}}});
        openContent();
        QWidget *editor = openHoursEditor();
        auto *monday = editor->findChild<QAbstractButton *>(QStringLiteral("hoursOpen_lundi"));
        auto *opening = editor->findChild<TimeDropdown *>(QStringLiteral("hoursOpenTime_lundi"));
        // Off and on again: the day's times come back.
        monday->click();
        // The times are hidden while the day is closed and the closed label takes their place, but
        // the editor keeps the values for when it opens again.
        QVERIFY(!opening->isVisible());
        QVERIFY(editor->findChild<QLabel *>(QStringLiteral("hoursClosed_lundi"))->isVisible());
        monday->click();
        QVERIFY(opening->isVisible());
        QCOMPARE(opening->currentText(), QStringLiteral("09:00"));
        // The owner picks the next half hour.
        opening->setFocus();
        // The down key moves one entry along the list, from 09:00 to 09:30, and counts as the
        // owner's choice, so it is saved. The closing time of 19:30 was not touched and stays.
        QTest::keyClick(opening, Qt::Key_Down);
        QCOMPARE(opening->currentText(), QStringLiteral("09:30"));
        // Sunday opens, at the times it starts with.
        editor->findChild<QAbstractButton *>(QStringLiteral("hoursOpen_dimanche"))->click();
        QTest::mouseClick(editor->findChild<QAbstractButton *>(QStringLiteral("hoursSaveButton")), Qt::LeftButton);
        QTRY_VERIFY(!m_screen->findChild<QWidget *>(QStringLiteral("openingHoursEditor")));
        const cloud::ValueMap saved = storedSalon(salonId).value(QStringLiteral("workingHours")).toMap();
        QCOMPARE(saved.value(QStringLiteral("lundi")).toMap(),
                 day(true, QStringLiteral("09:30"), QStringLiteral("19:30")));
        // Sunday was not stored, so opening it starts from the default 09:00 and 18:00.
        QCOMPARE(saved.value(QStringLiteral("dimanche")).toMap(),
                 day(true, QStringLiteral("09:00"), QStringLiteral("18:00")));
    }

    // All days closed, opening the first keeps every switch where it stood.
    void openingADayMovesNoSwitch()
    {
        m_fixture->signInOwner();
        openContent();
        QWidget *editor = openHoursEditor();
        auto *monday = editor->findChild<QAbstractButton *>(QStringLiteral("hoursOpen_lundi"));
        auto *sunday = editor->findChild<QAbstractButton *>(QStringLiteral("hoursOpen_dimanche"));
        // The positions are taken once the layout has come to rest, or a late layout pass would
        // look like a switch that moved.
        settle();
        // Measured relative to the editor, so that the place of the window does not matter.
        const QPoint mondayBefore = monday->mapTo(editor, QPoint(0, 0));
        const QPoint sundayBefore = sunday->mapTo(editor, QPoint(0, 0));
        monday->click();
        settle();
        QVERIFY(editor->findChild<TimeDropdown *>(QStringLiteral("hoursOpenTime_lundi"))->isVisible());
        QCOMPARE(monday->mapTo(editor, QPoint(0, 0)), mondayBefore);
        // Sunday is the last row: if Monday's row grew to make room for its times, this switch
        // would be pushed down.
        QCOMPARE(sunday->mapTo(editor, QPoint(0, 0)), sundayBefore);
    }

    void closingTheHoursEditorWritesNothing()
    {
        const QString salonId = m_fixture->signInOwner();
        openContent();
        QWidget *editor = openHoursEditor();
        editor->findChild<QAbstractButton *>(QStringLiteral("hoursOpen_lundi"))->click();
        QTest::mouseClick(m_screen->findChild<QAbstractButton *>(QStringLiteral("dialogCloseButton")), Qt::LeftButton);
        QTRY_VERIFY(!m_screen->findChild<QWidget *>(QStringLiteral("openingHoursEditor")));
        settle();
        // The key itself must be absent. A save with every day closed would still have added it.
        QVERIFY(!storedSalon(salonId).contains(QStringLiteral("workingHours")));
    }

    void timeChoices()
    {
        const QStringList &times = TimeDropdown::times();
        // Half hours from 06:00 to 23:30 cover 18 hours at two entries each, which makes 36.
        QCOMPARE(times.size(), 36);
        QCOMPARE(times.first(), QStringLiteral("06:00"));
        QCOMPARE(times.at(1), QStringLiteral("06:30"));
        QCOMPARE(times.last(), QStringLiteral("23:30"));

        // Showing a value, listed or not, reports nothing; only the owner's choice does.
        TimeDropdown dropdown;
        QSignalSpy chosen(&dropdown, &TimeDropdown::chosen);
        dropdown.setValue(QStringLiteral("10:00"));
        QCOMPARE(dropdown.currentText(), QStringLiteral("10:00"));
        // A value that is not in the list falls back to its first entry.
        dropdown.setValue(QStringLiteral("08:15"));
        QCOMPARE(dropdown.currentText(), QStringLiteral("06:00"));
        QCOMPARE(chosen.count(), 0);
        dropdown.show();
        dropdown.setFocus();
        // From the first entry, the down key goes to 06:30 and reports it exactly once, with the
        // time as the signal's argument.
        QTest::keyClick(&dropdown, Qt::Key_Down);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("06:30"));
    }

    void configureAsksForTheCardPaymentPage()
    {
        m_fixture->signInOwner();
        SalonContent *content = openContent();
        QTest::mouseClick(content->findChild<QAbstractButton *>(QStringLiteral("salonConfigurePaymentsButton")),
                          Qt::LeftButton);
        // No shell is running in this test, so the request is visible only as the page index left
        // in the provider.
        QCOMPARE(m_container->read(desktopNavProvider), std::optional<int>(14));
    }

private:
    // The screen belongs to m_screen and the pointer returned is borrowed: it is valid until
    // cleanup or the next call.
    SalonScreen *open()
    {
        m_screen = std::make_unique<SalonScreen>(*m_container);
        m_screen->resize(1200, 1000);
        m_screen->show();
        return m_screen.get();
    }

    SalonContent *openContent()
    {
        SalonScreen *screen = open();
        // QTRY_VERIFY contains a return without a value, which does not compile in a function that
        // returns a pointer; the lambda gives it a void function to leave.
        [&] { QTRY_VERIFY(screen->content()); }();
        return screen->content();
    }

    // Needs a screen with its content loaded. The form is looked up right after the click, so the
    // dialog has to be built while the click is handled, without blocking the caller.
    QWidget *openInfoDialog()
    {
        QTest::mouseClick(m_screen->findChild<QAbstractButton *>(QStringLiteral("salonEditButton")), Qt::LeftButton);
        return m_screen->findChild<QWidget *>(QStringLiteral("salonInfoForm"));
    }

    // Works like openInfoDialog: the editor must exist as soon as the click returns.
    QWidget *openHoursEditor()
    {
        QTest::mouseClick(m_screen->findChild<QAbstractButton *>(QStringLiteral("salonEditHoursButton")),
                          Qt::LeftButton);
        return m_screen->findChild<QWidget *>(QStringLiteral("openingHoursEditor"));
    }

    // Reads from the database on every call rather than from the screen's container, so it shows
    // what was really written and can be repeated inside a QTRY check.
    cloud::ValueMap storedSalon(const QString &salonId)
    {
        return test::await(m_fixture->backend().database().doc(QStringLiteral("salons/") + salonId).get()).data();
    }

    std::unique_ptr<DashboardFixture> m_fixture;
    QTemporaryDir m_storageDir;
    std::shared_ptr<storage::StorageBackend> m_inner;
    // Kept under its own type beside the default backend, so that tests can work the gate while
    // the page uploads through it.
    std::shared_ptr<GatedStorage> m_storage;
    QString m_png;
    std::optional<QString> m_picked;
    int m_picks = 0;
    std::unique_ptr<state::Container> m_container;
    // Declared after the container, so it is destroyed before it here as well.
    std::unique_ptr<SalonScreen> m_screen;
};

QTEST_MAIN(SalonScreenTest)
#include "salon_screen_test.moc"
