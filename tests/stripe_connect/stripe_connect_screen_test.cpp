/*
 * Runs the card-payment page against scripted callable functions and a recorded link launcher, so
 * each answer, failure and opened address is under the test's control. Account changes are written
 * to the salon document behind the page's back, and the page is expected to pick them up by
 * itself, which is why most checks poll. The derivation of the account status and the texts for
 * Stripe's codes are tested directly, without a window. Functions, launcher results and page state
 * start afresh for each test, while the signed-out fixture is reused.
 */
#include "dashboard/dashboard_fixture.h"
#include "stripe_connect/fake_callables.h"
#include "stripe_connect/stripe_connect_test_support.h"

#include "platform/functions/functions.h"
#include "platform/settings/url_launcher.h"
#include "screens/stripe_connect/connect_account.h"
#include "screens/stripe_connect/connect_texts.h"
#include "screens/stripe_connect/stripe_connect_screen.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Both coordinates are needed for the page to skip the address form, so this is the default salon
// of open().
const ValueMap kPlaced{{QStringLiteral("latitude"), 33.59}, {QStringLiteral("longitude"), -7.63}};

// Keeps the order of the codes, which matters because the page lists the requirements in the order
// stored.
ValueList codes(const QStringList &list)
{
    ValueList values;
    for (const QString &code : list)
        values.append(code);
    return values;
}

} // namespace

class StripeConnectScreenTest : public QObject
{
    Q_OBJECT

private:
    // The screen belongs to the window and works on *m_container, so init() must have made the
    // container first. Opening the page also sends one status call by itself, which tests that
    // count calls must allow for.
    StripeConnectScreen *open(const ValueMap &salonFields = kPlaced)
    {
        m_salonId = m_fixture->signInOwner(salonFields);
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(1100, 800);
        auto *screen = new StripeConnectScreen(*m_container);
        m_window->setCentralWidget(screen);
        m_window->show();
        return screen;
    }

    // Needs the salon id set by open(). The new account takes the place of the old one as a whole:
    // a map without chargesEnabled turns charges off even if the one before had it.
    void writeAccount(const Value &account)
    {
        m_fixture->backend().patch(QStringLiteral("salons/") + m_salonId, {{QStringLiteral("stripeConnect"), account}});
    }

    // Gives null when no such button exists, and needs an open window.
    QPushButton *button(const QString &name) const { return m_window->findChild<QPushButton *>(name); }

    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QMainWindow> m_window;
    // Shared with Functions, which uses it as the default backend, so a test can change the
    // answers and read the log while the page is calling it.
    std::shared_ptr<FakeCallables> m_callables;
    QList<QUrl> m_opened;
    // What the launcher reports back. The address is recorded before this is returned, so a failed
    // launch still shows up in m_opened.
    bool m_launcherWorks = true;
    QString m_salonId;

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
        settings::UrlLauncher::setOpener([this](const QUrl &url) {
            m_opened.append(url);
            return m_launcherWorks;
        });
    }

    // A new FakeCallables has an empty log and no handler, and without a handler it answers an
    // empty map. The new container keeps page state from passing between tests.
    void init()
    {
        AppLocalizations::setCurrent(nullptr);
        m_callables = std::make_shared<FakeCallables>();
        functions::Functions::setDefaultBackend(m_callables);
        m_container = std::make_unique<state::Container>();
        m_opened.clear();
        m_launcherWorks = true;
    }

    // The window goes before the container its screen refers to, and both before the sign-out, so
    // no page is left to react to the change of user.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // Without an account id the salon is not connected, whatever the flags say. With one, it is
    // active only if charges and payouts are both on, and pending otherwise.
    void statusDerivation_data()
    {
        QTest::addColumn<Value>("connect");
        QTest::addColumn<int>("status");
        using S = ConnectAccount::Status;
        const ValueMap active{{"accountId", "acct_1"}, {"chargesEnabled", true}, {"payoutsEnabled", true}};
        QTest::newRow("absent") << Value() << int(S::NotConnected);
        QTest::newRow("not a map") << Value("acct_1") << int(S::NotConnected);
        QTest::newRow("active") << Value(active) << int(S::Active);
        QTest::newRow("payouts off") << Value(ValueMap{{"accountId", "acct_1"}, {"chargesEnabled", true}})
                                     << int(S::Pending);
        // The text "true" and the number 1 don't count as on; only a real boolean does.
        QTest::newRow("true only as a boolean")
            << Value(ValueMap{{"accountId", "acct_1"}, {"chargesEnabled", "true"}, {"payoutsEnabled", 1}})
            << int(S::Pending);
        QTest::newRow("charges without account")
            << Value(ValueMap{{"chargesEnabled", true}, {"payoutsEnabled", true}}) << int(S::NotConnected);
    }

    void statusDerivation()
    {
        QFETCH(Value, connect);
        // The "absent" row arrives here as a null value under the key, which must read like no
        // account at all.
        const ConnectAccount account = ConnectAccount::fromSalonDocument(ValueMap{{"stripeConnect", connect}});
        QTEST(int(account.status()), "status");
    }

    // A known code gives its French text without a table and the translation with one. An unknown
    // requirement comes back as it is, while an unknown reason gets "Stripe : " in front, so the
    // owner can still quote it.
    void codeTexts_data()
    {
        QTest::addColumn<bool>("reason");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language"); // empty: no table
        QTest::addColumn<QString>("expected");
        QTest::newRow("requirement, French table") << false << "individual.dob.day"
                                                   << ""
                                                   << "Date de naissance";
        QTest::newRow("requirement, translated") << false << "individual.dob.day"
                                                 << "en"
                                                 << "Date of birth";
        QTest::newRow("requirement unknown") << false << "company.tax_id"
                                             << "en"
                                             << "company.tax_id";
        QTest::newRow("reason, French table") << true << "rejected.fraud"
                                              << ""
                                              << "Compte rejeté pour suspicion de fraude. Contactez le support Stripe.";
        QTest::newRow("reason, translated") << true << "under_review"
                                            << "en"
                                            << "Your account is being reviewed by Stripe.";
        QTest::newRow("reason unknown") << true << "platform_paused"
                                        << "fr"
                                        << "Stripe : platform_paused";
    }

    void codeTexts()
    {
        QFETCH(bool, reason);
        QFETCH(QString, code);
        QFETCH(QString, language);
        // Stays null when the row names no language, and both functions must accept that null.
        std::shared_ptr<AppLocalizations> table;
        if (!language.isEmpty()) {
            table = std::make_shared<AppLocalizations>(language);
            table->load();
        }
        QTEST(reason ? translateDisabledReason(code, table.get()) : translateRequirement(code, table.get()),
              "expected");
    }

    // The fake answers the status call with an empty map, so the page must stay at "not connected"
    // and show no error state in its place.
    void opensNotConnectedAndSyncsOnce()
    {
        StripeConnectScreen *screen = open();
        QTRY_VERIFY(shown(screen, QStringLiteral("connectStatusCard")));
        QCOMPARE(labelText(screen, QStringLiteral("connectStatusTitle")), QStringLiteral("Non connecté"));
        QVERIFY(shown(screen, QStringLiteral("connectStripeButton")));
        QVERIFY(!shown(screen, QStringLiteral("connectRefreshButton")));
        QVERIFY(shown(screen, QStringLiteral("connectSupportCard")));
        QVERIFY(!shown(screen, QStringLiteral("cartDepositCard")));
        // The whole log is compared, so another function called on opening, or a second status
        // call made by then, fails the test.
        QTRY_COMPARE(m_callables->calls(), QStringList{QStringLiteral("getConnectAccountStatus")});
    }

    // Walks one open page through three accounts: pending with charges on, active, then under
    // examination with charges off. Each write must change the page without reopening it.
    void pendingListsTheFirstSixRequirements()
    {
        StripeConnectScreen *screen = open();
        // Seven codes are written and six are listed, so the e-mail at the end is the one left
        // out. Payouts are missing, which keeps the account pending although charges are on.
        writeAccount(
            ValueMap{{"accountId", "acct_1"},
                     {"chargesEnabled", true},
                     {"requirementsCurrentlyDue",
                      codes({"individual.first_name", "individual.last_name", "individual.dob.day", "external_account",
                             "individual.phone", "business_profile.url", "individual.email"})}});
        QTRY_COMPARE(labelText(screen, QStringLiteral("connectStatusTitle")), QStringLiteral("Configuration en cours"));
        QCOMPARE(labelText(screen, QStringLiteral("connectStatusSubtitle")),
                 QStringLiteral("Complétez les informations demandées par Stripe."));
        QCOMPARE(labelText(screen, QStringLiteral("connectRequirementsList")),
                 QStringLiteral("• Prénom\n• Nom\n• Date de naissance\n• Compte bancaire pour les virements\n"
                                "• Numéro de téléphone\n• Site web du salon"));
        QVERIFY(shown(screen, QStringLiteral("connectContinueButton")));
        QVERIFY(shown(screen, QStringLiteral("connectRefreshButton")));
        // Charges on: the deposit cards replace the help card. A card added to a shown column
        // shows itself on a later turn of the event loop.
        QTRY_VERIFY(shown(screen, QStringLiteral("cartDepositCard")));
        QVERIFY(shown(screen, QStringLiteral("noShowDepositCard")));
        QVERIFY(!shown(screen, QStringLiteral("connectSupportCard")));

        // Once the account is active the list disappears, even though one requirement is still
        // due.
        writeAccount(ValueMap{{"accountId", "acct_1"},
                              {"chargesEnabled", true},
                              {"payoutsEnabled", true},
                              {"requirementsCurrentlyDue", codes({"individual.email"})}});
        QTRY_COMPARE(labelText(screen, QStringLiteral("connectStatusTitle")), QStringLiteral("Actif"));
        QVERIFY(!shown(screen, QStringLiteral("connectRequirements")));
        QVERIFY(!shown(screen, QStringLiteral("connectContinueButton")));

        // With charges off again, the deposit cards give way to the help card, and the reason's
        // text replaces the usual subtitle.
        writeAccount(ValueMap{{"accountId", "acct_1"}, {"disabledReason", "under_review"}});
        QTRY_COMPARE(labelText(screen, QStringLiteral("connectStatusSubtitle")),
                     QStringLiteral("Votre compte est en cours d'examen par Stripe."));
        QTRY_VERIFY(!shown(screen, QStringLiteral("cartDepositCard")));
        QVERIFY(shown(screen, QStringLiteral("connectSupportCard")));
    }

    // Only a failure raised by the function itself is shown in red. A launcher that fails or an
    // answer without an address gives a plain message.
    void onboarding_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QString>("failureCode"); // empty: the call succeeds
        QTest::addColumn<QString>("failureMessage");
        QTest::addColumn<bool>("launcherWorks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << QVariantMap{{"url", "https://connect.example/onboarding/1"}} << ""
                                << "" << true << "" << false << true;
        // The launcher is still asked, so the address is expected in m_opened although nothing
        // could be opened.
        QTest::newRow("browser fails") << QVariantMap{{"url", "https://connect.example/onboarding/1"}} << ""
                                       << "" << false << "Impossible d'ouvrir Stripe." << false << true;
        QTest::newRow("no url")
            << QVariantMap{{"other", 1}} << ""
            << "" << true
            << "Erreur: Une erreur inattendue s'est produite. Réessayez ; si elle persiste, contactez l'assistance."
            << false << false;
        QTest::newRow("function error") << QVariantMap() << "failed-precondition"
                                        << "Compte Stripe indisponible." << true << "Compte Stripe indisponible."
                                        << true << false;
        // An empty message from the function would leave the owner with a blank notice, so a fixed
        // text takes its place.
        QTest::newRow("function error without message") << QVariantMap() << "internal"
                                                        << "" << true << "Erreur Stripe." << true << false;
    }

    void onboarding()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QString, failureCode);
        QFETCH(QString, failureMessage);
        QFETCH(bool, launcherWorks);
        m_launcherWorks = launcherWorks;
        // The status call made on opening gets an empty map in all rows, so only the onboarding
        // call can fail or produce the message under test. The handler is set before the page
        // opens and copies the row's values.
        m_callables->setHandler([=](const QString &name) {
            if (name == QLatin1String("createConnectOnboardingLink") && !failureCode.isEmpty())
                throw functions::FunctionError(failureCode, failureMessage);
            return name == QLatin1String("createConnectOnboardingLink") ? answer : QVariantMap();
        });
        StripeConnectScreen *screen = open();
        QTRY_VERIFY(shown(screen, QStringLiteral("connectStripeButton")));
        QTest::mouseClick(button(QStringLiteral("connectStripeButton")), Qt::LeftButton);
        // The fake answers after a timer of 1 ms, so the busy state can still be seen right after
        // the click.
        QVERIFY(screen->isBusy());
        QVERIFY(!button(QStringLiteral("connectStripeButton"))->isEnabled());
        QTRY_VERIFY(!screen->isBusy());
        QVERIFY(button(QStringLiteral("connectStripeButton"))->isEnabled());
        QFETCH(QString, message);
        QCOMPARE(shownMessageText(m_window.get()), message);
        QFETCH(bool, red);
        // A row without a message has no notice whose kind could be read, so the colour is checked
        // only when there is one.
        if (!message.isEmpty())
            QCOMPARE(shownMessage(m_window.get())->kind() == ui::MessageKind::Error, red);
        QFETCH(bool, opens);
        // Comparing the whole list also catches an address opened twice.
        QCOMPARE(m_opened,
                 opens ? QList<QUrl>{QUrl(QStringLiteral("https://connect.example/onboarding/1"))} : QList<QUrl>());
    }

    void refreshReportsItsOutcome_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::newRow("refreshed") << false << "Statut actualisé.";
        // The function's own "Réseau indisponible" is not what the owner reads: the code
        // "unavailable" is turned into the page's connection text.
        QTest::newRow("failed")
            << true << "Erreur: Connexion au service impossible. Vérifiez votre connexion Internet puis réessayez.";
    }

    void refreshReportsItsOutcome()
    {
        QFETCH(bool, fails);
        StripeConnectScreen *screen = open();
        writeAccount(ValueMap{{"accountId", "acct_1"}});
        QTRY_VERIFY(shown(screen, QStringLiteral("connectRefreshButton")));
        // FakeCallables copies its handler at the moment it logs a call. Waiting for the first
        // entry therefore ensures that the handler set below serves only the clicked refresh, not
        // the one sent on opening.
        QTRY_COMPARE(m_callables->calls().size(), 1); // the silent one
        m_callables->setHandler([fails](const QString &) -> QVariantMap {
            if (fails)
                throw functions::FunctionError(QStringLiteral("unavailable"), QStringLiteral("Réseau indisponible"));
            return {};
        });
        QTest::mouseClick(button(QStringLiteral("connectRefreshButton")), Qt::LeftButton);
        // A running refresh locks the other button too, so onboarding can't be started meanwhile.
        QVERIFY(!button(QStringLiteral("connectContinueButton"))->isEnabled());
        QTRY_VERIFY(!screen->isBusy());
        QTEST(shownMessageText(m_window.get()), "message");
        // One call from opening the page and one from the click.
        QCOMPARE(m_callables->calls().size(), 2);
        QVERIFY(button(QStringLiteral("connectRefreshButton"))->isEnabled());
    }

    // One click covers two things: the launcher records the link and then reports failure, which
    // brings up the message.
    void supportLinkIsEncoded()
    {
        StripeConnectScreen *screen = open();
        QTRY_VERIFY(shown(screen, QStringLiteral("connectSupportButton")));
        m_launcherWorks = false;
        QTest::mouseClick(button(QStringLiteral("connectSupportButton")), Qt::LeftButton);
        QTRY_COMPARE(m_opened.size(), 1);
        // The encoded form is compared, because the text sits in a query: spaces must be %20,
        // commas %2C and the apostrophe %27.
        QCOMPARE(
            m_opened.first().toEncoded(),
            QByteArray("https://wa.me/212600000000?text=Bonjour%2C%20je%20souhaite%20recevoir%20de%20l%27aide%20pour%"
                       "20configurer%20les%20paiements%20par%20carte%20sur%20Velora."));
        QTRY_COMPARE(shownMessageText(m_window.get()), QStringLiteral("Impossible d'ouvrir WhatsApp."));
    }

    // A salon with a latitude and no longitude shows the form; the position found replaces it.
    void locationFormUntilThePositionArrives()
    {
        StripeConnectScreen *screen = open(ValueMap{{QStringLiteral("latitude"), 33.59}});
        QTRY_VERIFY(shown(screen, QStringLiteral("locationGate")));
        QVERIFY(!shown(screen, QStringLiteral("stripeConnectTitle")));
        // Adds only the missing half; together with the latitude already stored, the position is
        // complete.
        m_fixture->backend().patch(QStringLiteral("salons/") + m_salonId, {{QStringLiteral("longitude"), -7.63}});
        QTRY_VERIFY(shown(screen, QStringLiteral("connectStatusCard")));
        // Looks for the object itself instead of its visibility, since the form must be gone and
        // not just hidden. Polling allows for a deletion that happens on a later turn of the event
        // loop.
        QTRY_VERIFY(!screen->findChild<QWidget *>(QStringLiteral("locationGate")));
    }
};

// QTEST_MAIN creates the application object before the tests run, which initTestCase() needs when
// it applies the theme to qApp.
QTEST_MAIN(StripeConnectScreenTest)
#include "stripe_connect_screen_test.moc"
