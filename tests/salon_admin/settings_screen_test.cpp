/*
 * Drives a SettingsScreen against the embedded backend and checks its account rows, password reset
 * messages, two-step account deletion and language chips. A test signs in through the shared
 * fixture when it needs an account, then opens the screen on a new state container; the sign-in
 * comes first so that the screen starts with a user. Widgets are found by object name and clicked,
 * and the test then compares what is displayed with what the outbox, the database or the
 * preferences hold. The clock is fixed before each test and given back after it.
 */
#include "dashboard/dashboard_fixture.h"

#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/embedded/outbox.h"
#include "platform/settings/preferences.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/transient_message.h"
#include "providers/auth_providers.h"
#include "providers/locale_provider.h"
#include "screens/settings/language_chip.h"
#include "screens/settings/settings_screen.h"
#include "services/app_localizations.h"
#include "services/locale_service.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace {

// Given in UTC, so the instant is the same whatever time zone the computer uses. deletion() adds
// seconds to it to make a sign-in look old.
const QDateTime Now(QDate(2025, 6, 11), QTime(15, 0), QTimeZone::utc());

// An absent label, or a null root, gives a text such as "<missing settingsEmail>" instead of an
// empty one. A renamed label therefore cannot pass for an empty row in
// withoutProfileTheRowsAreEmpty().
QString labelText(const QWidget *root, const QString &name)
{
    auto *label = root ? root->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Null means that nothing is on display, whether no message was ever made or one exists but is
// hidden. Callers that read kind() first wait for the text, so that the pointer is set.
ui::TransientMessage *message(const QWidget *window)
{
    auto *shown = window->findChild<ui::TransientMessage *>();
    return shown && shown->isVisible() ? shown : nullptr;
}

QString messageText(const QWidget *window)
{
    ui::TransientMessage *shown = message(window);
    return shown ? shown->text() : QString();
}

// Notes what a button shows when it becomes disabled.
class ButtonWatch : public QObject
{
public:
    // Neither widget is owned, and both must outlive the watch. A watch local to a test meets
    // this, because cleanup() destroys the screen only after the test function has returned.
    ButtonWatch(QAbstractButton *button, QWidget *ring) : m_button(button), m_ring(ring)
    {
        button->installEventFilter(this);
    }

    QString disabledText;
    bool ringShown = false;

protected:
    // EnabledChange arrives when a button is enabled as well as when it is disabled, hence the
    // extra isEnabled() test. The timer has this object as its context, so a watch destroyed
    // before it fires is not touched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::EnabledChange && !m_button->isEnabled()) {
            // The text and the ring follow in the same call: read them once it returns.
            QTimer::singleShot(0, this, [this] {
                disabledText = m_button->text();
                ringShown = m_ring->isVisible();
            });
        }
        // The base class returns false here, which lets the button go on to handle the event
        // itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton *m_button;
    QWidget *m_ring;
};

} // namespace

class SettingsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once, before the first test. The same fixture then serves every test,
    // which is why accounts get unique addresses and the outbox is compared with an earlier count
    // instead of a fixed one.
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    // Runs before each test and each data row. Clearing the localizations matters because the
    // expected texts, such as "Parametres" without its accents, are compared letter for letter.
    void init()
    {
        ProviderFixture::setNow(Now);
        AppLocalizations::setCurrent(nullptr);
        m_container = std::make_unique<state::Container>();
    }

    void cleanup()
    {
        // The screen was built on a reference to the container, so it has to go first.
        m_screen.reset();
        m_container.reset();
        // The user may already be gone: a completed deletion leaves nobody to sign out.
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        ProviderFixture::restoreClock();
        settle();
    }

    void accountRows()
    {
        const QString email = signInWithProfile({{QStringLiteral("fullName"), QStringLiteral("Yasmine Bennani")},
                                                 {QStringLiteral("phone"), QStringLiteral("+212661000111")},
                                                 {QStringLiteral("city"), QStringLiteral("Casablanca")}});
        SettingsScreen *screen = open();
        // The profile arrives some time after the screen opens, so the first row is polled. The
        // other rows come from the same profile document and can then be compared at once.
        QTRY_COMPARE(labelText(screen, QStringLiteral("settingsEmail")), email);
        QCOMPARE(labelText(screen, QStringLiteral("settingsName")), QStringLiteral("Yasmine Bennani"));
        QCOMPARE(labelText(screen, QStringLiteral("settingsPhone")), QStringLiteral("+212661000111"));
        QCOMPARE(labelText(screen, QStringLiteral("settingsCity")), QStringLiteral("Casablanca"));
        QCOMPARE(labelText(screen, QStringLiteral("settingsTitle")), QStringLiteral("Parametres"));
        QCOMPARE(labelText(screen, QStringLiteral("settingsLabelPhone")), QStringLiteral("Telephone"));
    }

    void withoutProfileTheRowsAreEmpty()
    {
        SettingsScreen *screen = open();
        settle();
        for (const char *row : {"settingsEmail", "settingsName", "settingsPhone", "settingsCity"})
            QCOMPARE(labelText(screen, QLatin1String(row)), QString());
        // Nothing to send to: the button does nothing visible.
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("settingsResetPasswordButton")),
                          Qt::LeftButton);
        settle();
        QVERIFY(!message(screen));
    }

    void resetEmailGoesToTheOutboxEachTime()
    {
        const QString email = signInWithProfile();
        SettingsScreen *screen = open();
        QTRY_COMPARE(labelText(screen, QStringLiteral("settingsEmail")), email);
        auto *reset = screen->findChild<QAbstractButton *>(QStringLiteral("settingsResetPasswordButton"));
        // Counted before the first click, so only the new messages matter: with 0 before, the two
        // clicks below must give 1 and then 2.
        const qsizetype before = resetsTo(email);
        QTest::mouseClick(reset, Qt::LeftButton);
        QTRY_COMPARE(messageText(screen), QStringLiteral("Email de reinitialisation envoye a ") + email);
        QCOMPARE(message(screen)->kind(), ui::MessageKind::Success);
        QCOMPARE(resetsTo(email), before + 1);
        // Never disabled: each tap asks for one more e-mail.
        QVERIFY(reset->isEnabled());
        QTest::mouseClick(reset, Qt::LeftButton);
        // Waits on the outbox and not on the message, since the first click's message may still be
        // up with the very same text.
        QTRY_COMPARE(resetsTo(email), before + 2);
    }

    // The user is signed in under a valid address and only the profile's email field differs. The
    // error therefore also shows that the reset uses the address in the profile, not the one of
    // the signed-in account.
    void refusedResetShowsTheError()
    {
        // The profile names an address that has no account.
        signInWithProfile({{QStringLiteral("email"), QStringLiteral("personne@example.com")}});
        SettingsScreen *screen = open();
        QTRY_COMPARE(labelText(screen, QStringLiteral("settingsEmail")), QStringLiteral("personne@example.com"));
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("settingsResetPasswordButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(messageText(screen),
                     QStringLiteral("Erreur: L'élément demandé est introuvable ; il a peut-être "
                                    "été supprimé. Actualisez la page."));
        QCOMPARE(message(screen)->kind(), ui::MessageKind::Error);
    }

    void profileWithoutEmailSendsNothing()
    {
        const QString email = signInWithProfile({{QStringLiteral("email"), QString()}});
        SettingsScreen *screen = open();
        // The name is awaited because the email row is empty both before and after the profile
        // loads, and so cannot tell when loading is done.
        QTRY_COMPARE(labelText(screen, QStringLiteral("settingsName")), QStringLiteral("Salma Idrissi"));
        const qsizetype before = resetsTo(email);
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("settingsResetPasswordButton")),
                          Qt::LeftButton);
        settle();
        QVERIFY(!message(screen));
        // Counts mail to the account's own address, so a reset that fell back on it when the
        // profile has none would be noticed.
        QCOMPARE(resetsTo(email), before);
    }

    void deletion_data()
    {
        QTest::addColumn<bool>("firstYes");
        QTest::addColumn<bool>("secondYes");
        QTest::addColumn<qint64>("secondsSinceSignIn");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first refused") << false << false << qint64(0) << false << "";
        QTest::newRow("second refused") << true << false << qint64(0) << false << "";
        QTest::newRow("both given") << true << true << qint64(0) << true << "";
        // One minute past the limit for a recent sign-in: both questions get a yes, yet the
        // deletion is refused, nothing is removed and the user is asked to sign in again.
        QTest::newRow("sign-in too old") << true << true << embedded::AuthAccounts::RecentSignInSeconds + 60 << false
                                         << "Veuillez vous reconnecter avant de supprimer votre compte.";
    }

    void deletion()
    {
        QFETCH(bool, firstYes);
        QFETCH(bool, secondYes);
        QFETCH(qint64, secondsSinceSignIn);
        QFETCH(bool, deleted);
        QFETCH(QString, shown);
        const QString salonId = m_fixture->signInOwner();
        const QString uid = m_fixture->ownerUid();
        // Moved after the sign-in, which was made at Now. The sign-in is then secondsSinceSignIn
        // old when the deletion is asked for.
        ProviderFixture::setNow(Now.addSecs(secondsSinceSignIn));
        SettingsScreen *screen = open();
        QTRY_VERIFY(!labelText(screen, QStringLiteral("settingsEmail")).isEmpty());
        auto *button = screen->findChild<QAbstractButton *>(QStringLiteral("settingsDeleteAccountButton"));
        QCOMPARE(button->text(), QStringLiteral("Supprimer mon compte"));

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("deleteAccountConfirm")));
        QCOMPARE(labelText(screen, QStringLiteral("alertDialogTitle")), QStringLiteral("Supprimer le compte ?"));
        answer(screen, QStringLiteral("deleteAccountConfirm"), firstYes);
        if (!firstYes) {
            settle();
            QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("deleteAccountFinalConfirm")));
        } else {
            QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("deleteAccountFinalConfirm")));
            answer(screen, QStringLiteral("deleteAccountFinalConfirm"), secondYes);
        }
        // For the row where the deletion is refused, the condition is true at once. That outcome
        // is awaited through its message below.
        if (firstYes && secondYes)
            QTRY_VERIFY(!deleted || !m_fixture->backend().auth().currentUser());
        if (!shown.isEmpty()) {
            QTRY_COMPARE(messageText(screen), shown);
            QCOMPARE(message(screen)->kind(), ui::MessageKind::Error);
        } else {
            settle();
            QVERIFY(!message(screen));
        }
        // Only a failure gives the button back; after a deletion the page is on its way out.
        if (!deleted) {
            QTRY_VERIFY(!screen->isDeleting());
            QVERIFY(button->isEnabled());
        }
        // Both documents share one fate: they disappear together after a deletion and both remain
        // after a refusal of either question or an old sign-in.
        QCOMPARE(exists(QStringLiteral("users/") + uid), !deleted);
        QCOMPARE(exists(QStringLiteral("salons/") + salonId), !deleted);
        if (deleted) {
            // The account's cells are read again: nobody is signed in any more.
            QTRY_VERIFY(m_container->read(authStateProvider).hasValue());
            // There are two layers here: hasValue() says that the provider has delivered, and the
            // inner optional says whether there is a user.
            QVERIFY(!m_container->read(authStateProvider).value()->has_value());
        }
    }

    void deletionShowsItsProgress()
    {
        m_fixture->signInOwner();
        SettingsScreen *screen = open();
        QTRY_VERIFY(!labelText(screen, QStringLiteral("settingsEmail")).isEmpty());
        auto *button = screen->findChild<QAbstractButton *>(QStringLiteral("settingsDeleteAccountButton"));
        // What the button shows at the moment it is disabled.
        ButtonWatch watch(button, screen->findChild<QWidget *>(QStringLiteral("settingsDeleteProgress")));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("deleteAccountConfirm")));
        answer(screen, QStringLiteral("deleteAccountConfirm"), true);
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("deleteAccountFinalConfirm")));
        answer(screen, QStringLiteral("deleteAccountFinalConfirm"), true);
        // The wait lets the event loop run, which the watch's zero-delay timer needs in order to
        // record the text and the ring.
        QTRY_VERIFY(!m_fixture->backend().auth().currentUser());
        // From the second yes the button says the deletion runs and cannot start another one.
        QCOMPARE(watch.disabledText, QStringLiteral("Suppression en cours..."));
        QVERIFY(watch.ringShown);
        QVERIFY(screen->isDeleting());
        QVERIFY(!button->isEnabled());
    }

    void languageChips()
    {
        // Stored before the screen opens, so that French is the selected language at the start
        // whatever an earlier run left in the preferences.
        settings::Preferences().setString(LocaleService::preferenceKey, QStringLiteral("fr"));
        SettingsScreen *screen = open();
        auto *french = screen->findChild<LanguageChip *>(QStringLiteral("settingsLanguage_fr"));
        auto *arabic = screen->findChild<LanguageChip *>(QStringLiteral("settingsLanguage_ar"));
        QTRY_VERIFY(french->isSelected());
        QCOMPARE(arabic->text(), QStringLiteral("العربية"));
        QCOMPARE(screen->findChild<LanguageChip *>(QStringLiteral("settingsLanguage_es"))->text(),
                 QStringLiteral("Espanol"));

        QTest::mouseClick(arabic, Qt::LeftButton);
        QCOMPARE(m_container->read(localeProvider), QStringLiteral("ar"));
        QVERIFY(arabic->isSelected());
        QVERIFY(!french->isSelected());
        QCOMPARE(settings::Preferences().string(LocaleService::preferenceKey), std::optional<QString>("ar"));

        // The chip already selected sets its language again.
        settings::Preferences().setString(LocaleService::preferenceKey, QStringLiteral("es"));
        // The stored value was changed behind the screen's back. Without a new write it would
        // still read "es", because the selection itself does not move.
        QTest::mouseClick(arabic, Qt::LeftButton);
        QCOMPARE(settings::Preferences().string(LocaleService::preferenceKey), std::optional<QString>("ar"));
        QVERIFY(arabic->isSelected());
    }

private:
    // The pointer stays owned by m_screen and is valid until cleanup() or the next open(). Showing
    // the screen is needed for message(), as a child of a hidden window never counts as visible.
    SettingsScreen *open()
    {
        m_screen = std::make_unique<SettingsScreen>(*m_container);
        m_screen->resize(1000, 1100);
        m_screen->show();
        return m_screen.get();
    }

    // A signed-in account whose profile holds these keys (the e-mail of the account unless given).
    QString signInWithProfile(const cloud::ValueMap &profile = {})
    {
        const QString email = uniqueName(QStringLiteral("settings")) + QStringLiteral("@example.com");
        const QString uid = m_fixture->backend().createAccount(email);
        m_fixture->backend().seedProfile(uid, QStringLiteral("owner"));
        // The account's address goes in first and the caller's entries after it, so a given
        // "email" takes its place, even when it is empty.
        cloud::ValueMap fields{{QStringLiteral("email"), email}};
        for (const auto &[key, value] : profile)
            fields.insert(key, value);
        // Only the listed fields change: the seeded name stays unless the caller gives another.
        // Done before signing in, so the profile is complete when the session starts.
        m_fixture->backend().patch(QStringLiteral("users/") + uid, fields);
        m_fixture->backend().signIn(email);
        return email;
    }

    // A message counts only when both its kind and its recipient match. The conditional binds
    // looser than the comparisons, so the whole test yields the 1 or 0 that is added.
    qsizetype resetsTo(const QString &email) const
    {
        qsizetype count = 0;
        for (const embedded::OutboxMessage &sent : m_fixture->backend().outbox())
            count += sent.kind == QLatin1String("password-reset") && sent.recipient == email ? 1 : 0;
        return count;
    }

    // Reads the database directly and blocks until the answer is there, so the result does not
    // depend on what the screen or its providers still hold.
    bool exists(const QString &path) const
    {
        return test::await(m_fixture->backend().database().doc(path).get()).exists();
    }

    // A button's name is the dialog's name plus its role, so a yes to "deleteAccountConfirm"
    // clicks "deleteAccountConfirmConfirm". The dialog must already be open; callers wait for it
    // first.
    static void answer(QWidget *screen, const QString &dialog, bool yes)
    {
        QTest::mouseClick(
            screen->findChild<QAbstractButton *>(dialog + (yes ? QStringLiteral("Confirm") : QStringLiteral("Cancel"))),
            Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the screen goes before the container and the
    // container before the fixture, as in cleanup().
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<SettingsScreen> m_screen;
};

QTEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"
