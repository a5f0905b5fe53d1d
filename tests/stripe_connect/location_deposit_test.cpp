/*
 * Drives the address form and the two deposit cards as real widgets in a shown window, typing and
 * clicking as an owner would, then checks both the text on screen and what the salon document
 * holds afterwards. Address searches go over real HTTP to a local server whose answers the tests
 * script before saving. Signing in yields the salon id that later reads of the document depend on,
 * so that step comes first. The fixture and the HTTP client last for the whole run, while the
 * server is new for each test and the window is dropped after it.
 */
#include "account/test_http_server.h"
#include "dashboard/dashboard_fixture.h"
#include "stripe_connect/stripe_connect_test_support.h"

#include "platform/http/network_http_client.h"
#include "screens/stripe_connect/cart_deposit_card.h"
#include "screens/stripe_connect/location_gate.h"
#include "screens/stripe_connect/no_show_deposit_card.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <chrono>

using cloud::Value;
using cloud::ValueMap;

class LocationDepositTest : public QObject
{
    Q_OBJECT

private:
    // The window takes ownership of the widget through setCentralWidget(), so the returned pointer
    // is good only until m_window is reset or replaced. The window has to be shown, since
    // isVisible() stays false for children of a hidden one.
    template<typename W>
    W *host(W *widget)
    {
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(900, 760);
        m_window->setCentralWidget(widget);
        m_window->show();
        return widget;
    }

    // The timeout limits the address search and is a parameter so that the stalled search can be
    // tested in 300 ms. The server of the current test must exist already, because its base
    // address goes into the Geocoder here.
    LocationGate *openGate(std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        m_salonId = m_fixture->signInOwner();
        return host(new LocationGate(m_salonId, Geocoder(m_http, m_server->base(), timeout)));
    }

    // Selecting everything first makes insert() replace the old text: "500" typed over "150" gives
    // "500", and an empty text just clears the field. A failed QVERIFY2 returns from this helper
    // only, so the calling test runs on with the failure recorded.
    void type(QWidget *root, const QString &name, const QString &text)
    {
        auto *edit = root->findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->selectAll();
        edit->insert(text); // typed as a person would, accents included
    }

    // All four fields are typed over, blank ones too, so nothing shown earlier slips into the
    // search. The click is delivered before this returns, so a caller can check at once what the
    // click handler did.
    void fillAndSave(LocationGate *gate, const QString &country, const QString &street, const QString &city,
                     const QString &postalCode)
    {
        type(gate, QStringLiteral("locationCountry"), country);
        type(gate, QStringLiteral("locationStreet"), street);
        type(gate, QStringLiteral("locationCity"), city);
        type(gate, QStringLiteral("locationPostalCode"), postalCode);
        QTest::mouseClick(gate->findChild<QPushButton *>(QStringLiteral("locationSave")), Qt::LeftButton);
    }

    // Reads the document from the backend anew on each call and blocks until it arrives. That is
    // why a QTRY macro can poll it and see a write that lands later.
    ValueMap salon() const
    {
        return test::await(m_fixture->backend().database().doc(QStringLiteral("salons/") + m_salonId).get()).data();
    }

    // Made once in initTestCase() and shared by the tests; each signs in an owner and cleanup()
    // signs her out.
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<QMainWindow> m_window;
    // Replaced in init(), so the request log starts empty and no handler carries over. The checks
    // for exactly one request, or for none, rely on that.
    std::unique_ptr<TestHttpServer> m_server;
    std::shared_ptr<http::HttpClient> m_http;
    QString m_salonId;

private Q_SLOTS:
    // The theme is applied before the first widget is built, so the tests all see the same
    // styling.
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
        m_http = std::make_shared<http::NetworkHttpClient>();
    }

    // With no translation table set, the widgets show their French texts, which the expected
    // strings below are written in.
    void init()
    {
        AppLocalizations::setCurrent(nullptr);
        m_server = std::make_unique<TestHttpServer>();
    }

    // The window goes first, so no form or card is left to react to the sign-out, or to a server
    // that init() is about to replace. This runs after each data row, not just after each test.
    void cleanup()
    {
        m_window.reset();
        // A row that failed before signing in leaves no current user, hence the check.
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // A row holds the four typed fields, the exact encoded query and the readable address to be
    // stored. Blank parts drop out together with their separator: an empty street and a postal
    // code of one space leave "Casablanca, Maroc", with no stray comma.
    void searchIsEncodedStrictly_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("postalCode");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("address");
        QTest::newRow("city and country") << " Maroc "
                                          << ""
                                          << "  Casablanca"
                                          << " " << QByteArray("Casablanca%2C%20Maroc") << "Casablanca, Maroc";
        // The address runs street, postal code, city, country, which is not the order in which the
        // fields are typed.
        QTest::newRow("all four, in their order")
            << "Maroc"
            << "12 rue Ibnou Mounir"
            << "Casablanca"
            << "20000" << QByteArray("12%20rue%20Ibnou%20Mounir%2C%2020000%2C%20Casablanca%2C%20Maroc")
            << "12 rue Ibnou Mounir, 20000, Casablanca, Maroc";
        // Letters outside ASCII are escaped byte by byte from UTF-8, so É becomes %C3%89. Sent
        // raw, & would end the parameter, # would start a fragment and + could be read as a space,
        // so they must arrive as %26, %23 and %2B.
        QTest::newRow("accents and delimiters")
            << "Algérie"
            << "5 place Émir & fils #3 + 1"
            << "Béjaïa"
            << ""
            << QByteArray("5%20place%20%C3%89mir%20%26%20fils%20%233%20%2B%201%2C%20B%C3%A9ja%C3%AFa%2C%20Alg%C3%A9rie")
            << "5 place Émir & fils #3 + 1, Béjaïa, Algérie";
    }

    void searchIsEncodedStrictly()
    {
        // The coordinates come as JSON strings, while the document must end up with numbers, so
        // this answer also exercises the conversion.
        m_server->setHandler([](const TestHttpServer::Request &) {
            return TestHttpServer::Answer{200, R"([{"lat": "33.5731", "lon": "-7.5898", "display_name": "x"}])", 0};
        });
        LocationGate *gate = openGate();
        QFETCH(QString, country);
        QFETCH(QString, street);
        QFETCH(QString, city);
        QFETCH(QString, postalCode);
        fillAndSave(gate, country, street, city, postalCode);
        // The form must turn busy within the click itself, before an answer has come.
        QVERIFY(gate->isSaving());
        // The latitude appearing in the document marks the end of the search and of the write; the
        // checks below need that finished state.
        QTRY_COMPARE(salon().value(QStringLiteral("latitude")), Value(33.5731));
        QCOMPARE(m_server->requests().size(), 1);
        const TestHttpServer::Request request = m_server->requests().first();
        QFETCH(QByteArray, query);
        // The path is compared as received, query included and still encoded, so a wrong escape
        // can't be hidden by decoding.
        QCOMPARE(request.path, QByteArray("/search?format=json&limit=1&q=") + query);
        QCOMPARE(request.headers.value("user-agent"), QByteArray("VeloraDesktop/1.0"));

        const ValueMap stored = salon();
        // QTEST compares with the column of the current row that its second argument names.
        QTEST(stored.value(QStringLiteral("address")).toString(), "address");
        // City and country are also stored on their own, each trimmed: "  Casablanca" becomes
        // "Casablanca".
        QCOMPARE(stored.value(QStringLiteral("city")), Value(city.trimmed()));
        QCOMPARE(stored.value(QStringLiteral("country")), Value(country.trimmed()));
        QCOMPARE(stored.value(QStringLiteral("longitude")), Value(-7.5898)); // a real, never a text
        // Stays busy until the page replaces it.
        QTest::qWait(100);
        QVERIFY(gate->isSaving());
        QVERIFY(!gate->findChild<QPushButton *>(QStringLiteral("locationSave"))->isEnabled());
    }

    // The failures fall into three texts. An HTTP error or an empty list means the address was not
    // found, a result without usable coordinates means it can't be located, and a body of the
    // wrong shape gets the general error after "Erreur : ".
    void lookUpFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString notFound = QStringLiteral("Adresse introuvable. Vérifiez la saisie (ville + pays).");
        QTest::newRow("server error") << 500 << QByteArray("[]") << notFound;
        QTest::newRow("nothing found") << 200 << QByteArray("[]") << notFound;
        QTest::newRow("no longitude") << 200 << QByteArray(R"([{"lat": "33.5"}])")
                                      << "Localisation impossible pour cette adresse.";
        QTest::newRow("not a number") << 200 << QByteArray(R"([{"lat": "nan", "lon": "inf"}])")
                                      << "Localisation impossible pour cette adresse.";
        QTest::newRow("not a list")
            << 200 << QByteArray(R"({"lat": "1"})")
            << "Erreur : Une erreur inattendue s'est produite. Réessayez ; si elle persiste, contactez l'assistance.";
        QTest::newRow("not JSON")
            << 200 << QByteArray("<html>")
            << "Erreur : Une erreur inattendue s'est produite. Réessayez ; si elle persiste, contactez l'assistance.";
    }

    void lookUpFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The handler stays in the server after this method returns, so it captures the status and
        // the body by copy.
        m_server->setHandler([=](const TestHttpServer::Request &) { return TestHttpServer::Answer{status, body, 0}; });
        LocationGate *gate = openGate();
        fillAndSave(gate, QStringLiteral("Maroc"), QString(), QStringLiteral("Casablanca"), QString());
        QTRY_VERIFY(!gate->isSaving());
        QTEST(gate->errorText().value_or(QString()), "error");
        QVERIFY(shown(gate, QStringLiteral("locationError")));
        QVERIFY(gate->findChild<QPushButton *>(QStringLiteral("locationSave"))->isEnabled());
        // A failed search must not leave half a position behind.
        QVERIFY(!salon().contains(QStringLiteral("latitude")));
    }

    // A city of two spaces counts as missing, though street and postal code are filled in. The
    // refusal comes within the click, so the error is read without waiting.
    void cityAndCountryAreRequired()
    {
        LocationGate *gate = openGate();
        fillAndSave(gate, QStringLiteral("Maroc"), QStringLiteral("12 rue Ibnou Mounir"), QStringLiteral("  "),
                    QStringLiteral("20000"));
        QCOMPARE(gate->errorText(), QStringLiteral("Renseignez au moins la ville et le pays."));
        QVERIFY(!gate->isSaving());
        // Some time has to pass before an empty request log means anything, because a search would
        // reach the server only on a later turn of the event loop.
        QTest::qWait(50);
        QVERIFY(m_server->requests().isEmpty());
    }

    // A search that never answers gives up with the form's error and leaves the form usable.
    void stalledSearchTimesOut()
    {
        // The answer is held back for 60000 ms, so the gate's own limit of 300 ms is what ends the
        // wait, well inside the 5000 ms allowed below.
        m_server->setHandler([](const TestHttpServer::Request &) { return TestHttpServer::Answer{200, "[]", 60000}; });
        LocationGate *gate = openGate(std::chrono::milliseconds(300));
        fillAndSave(gate, QStringLiteral("Maroc"), QString(), QStringLiteral("Casablanca"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!gate->isSaving(), 5000);
        const QString error = gate->errorText().value_or(QString());
        QCOMPARE(error,
                 QStringLiteral("Erreur : Le service met trop de temps à répondre. Vérifiez votre connexion "
                                "puis réessayez."));
        QVERIFY(gate->findChild<QPushButton *>(QStringLiteral("locationSave"))->isEnabled());
    }

    // Either both fields hold a positive, finite number with the amount no higher than the
    // threshold, or both are blank. Refused rows carry null in the written columns.
    void cartDepositRules_data()
    {
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Value>("writtenThreshold"); // null: nothing written
        QTest::addColumn<Value>("writtenAmount");
        const QString saved = QStringLiteral("Politique d'acompte enregistrée.");
        const QString both =
            QStringLiteral("Renseignez le seuil ET l'acompte, ou laissez les deux vides pour désactiver.");
        const QString over = QStringLiteral("L'acompte ne peut pas dépasser le seuil.");
        QTest::newRow("500 and 100") << "500"
                                     << "100" << saved << Value(500.0) << Value(100.0);
        // The limit is inclusive: an amount of 100 is not over a threshold of 100.
        QTest::newRow("equal") << "100"
                               << "100" << saved << Value(100.0) << Value(100.0);
        QTest::newRow("decimals") << " 250.5 "
                                  << "99.9" << saved << Value(250.5) << Value(99.9);
        QTest::newRow("over the threshold") << "100"
                                            << "150" << over << Value() << Value();
        // Blank fields write two zeros instead of skipping the write, which is what replaces an
        // older policy.
        QTest::newRow("both empty switches off") << ""
                                                 << "" << saved << Value(0.0) << Value(0.0);
        QTest::newRow("amount missing") << "500"
                                        << "" << both << Value() << Value();
        // "12,5" doesn't read as a number on this card, so the row ends like a missing amount. The
        // no-show card does accept the comma.
        QTest::newRow("decimal comma reads 0") << "500"
                                               << "12,5" << both << Value() << Value();
        // The sign has to be checked before the two are compared: -100 is greater than -500, so
        // the comparison alone would give the other message.
        QTest::newRow("negative") << "-500"
                                  << "-100" << both << Value() << Value();
        QTest::newRow("infinite threshold") << "inf"
                                            << "100" << both << Value() << Value();
        // Comparisons with NaN are false, so a test such as amount > threshold would let this row
        // through.
        QTest::newRow("not a number") << "nan"
                                      << "nan" << both << Value() << Value();
    }

    void cartDepositRules()
    {
        QFETCH(QString, threshold);
        QFETCH(QString, amount);
        QFETCH(Value, writtenThreshold);
        QFETCH(Value, writtenAmount);
        // The stored 1.0 is a marker. The card is built with 150.4 instead, so a refused row that
        // finds 1.0 afterwards knows that nothing was written.
        m_salonId = m_fixture->signInOwner({{QStringLiteral("cartDepositThreshold"), 1.0}});
        CartDepositCard *card = host(new CartDepositCard(m_salonId, QStringLiteral("EUR"), 150.4, 0));
        QCOMPARE(labelText(card, QStringLiteral("cartDepositThresholdLabel")), QStringLiteral("Seuil (€)"));
        auto *thresholdField = card->findChild<QLineEdit *>(QStringLiteral("cartDepositThreshold"));
        // The card shows 150.4 rounded to 150, and an amount of 0 as an empty field.
        QCOMPARE(thresholdField->text(), QStringLiteral("150"));
        QCOMPARE(card->findChild<QLineEdit *>(QStringLiteral("cartDepositAmount"))->text(), QString());
        type(card, QStringLiteral("cartDepositThreshold"), threshold);
        type(card, QStringLiteral("cartDepositAmount"), amount);
        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("cartDepositSave")), Qt::LeftButton);
        // A refused row may never be seen saving, so the message is awaited first; the second wait
        // covers the rows that do write.
        QTRY_VERIFY(!shownMessageText(m_window.get()).isEmpty());
        QTRY_VERIFY(!card->isSaving());
        QTEST(shownMessageText(m_window.get()), "message");
        const ValueMap stored = salon();
        if (writtenThreshold.isNull()) {
            QCOMPARE(stored.value(QStringLiteral("cartDepositThreshold")), Value(1.0));
            QVERIFY(!stored.contains(QStringLiteral("cartDepositAmount")));
        } else {
            QCOMPARE(stored.value(QStringLiteral("cartDepositThreshold")), writtenThreshold);
            QCOMPARE(stored.value(QStringLiteral("cartDepositAmount")), writtenAmount);
        }
    }

    // The rate must lie between 1 and 100, both included, but only while the switch is on. A null
    // rate keeps the text shown, whereas "" arrives as an empty string that is not null and clears
    // the field.
    void noShowDepositRules_data()
    {
        QTest::addColumn<double>("storedRate");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("rate"); // typed after clearing; null: left as shown
        QTest::addColumn<QString>("message");
        QTest::addColumn<Value>("written"); // null: nothing written
        const QString saved = QStringLiteral("Enregistré ✅");
        const QString refused = QStringLiteral("Le pourcentage doit être entre 1 et 100.");
        // A stored rate of 0 shows the switch off with 10 in the field, so switching on and saving
        // writes 10.0.
        QTest::newRow("default ten") << 0.0 << true << QString() << saved << Value(10.0);
        QTest::newRow("decimal comma") << 0.0 << true << "12,5" << saved << Value(12.5);
        QTest::newRow("hundred") << 0.0 << true << "100" << saved << Value(100.0);
        QTest::newRow("over a hundred") << 0.0 << true << "101" << refused << Value();
        QTest::newRow("zero") << 0.0 << true << "0" << refused << Value();
        QTest::newRow("empty") << 0.0 << true << "" << refused << Value();
        // 0.5 is positive and still refused, because the range starts at 1.
        QTest::newRow("below one") << 0.0 << true << "0.5" << refused << Value();
        QTest::newRow("not a number") << 0.0 << true << "nan" << refused << Value();
        // With the switch off the field is ignored, so even "abc" is no error.
        QTest::newRow("switched off writes integer 0") << 15.0 << false << "abc" << saved << Value(0);
    }

    void noShowDepositRules()
    {
        QFETCH(double, storedRate);
        QFETCH(bool, switchOn);
        QFETCH(QString, rate);
        QFETCH(Value, written);
        m_salonId = m_fixture->signInOwner({{QStringLiteral("noShowDepositRate"), storedRate}});
        NoShowDepositCard *card = host(new NoShowDepositCard(m_salonId, storedRate));
        auto *toggle = card->findChild<QAbstractButton *>(QStringLiteral("noShowDepositSwitch"));
        auto *field = card->findChild<QLineEdit *>(QStringLiteral("noShowDepositRate"));
        QCOMPARE(toggle->isChecked(), storedRate > 0);
        QCOMPARE(field->text(), storedRate > 0 ? QString::number(qRound(storedRate)) : QStringLiteral("10"));
        // A click flips the switch, so it is sent only when the state differs from the one the row
        // wants.
        if (toggle->isChecked() != switchOn)
            QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(field->isVisible(), switchOn);
        // A hidden field can't be typed into by a person, so its text is set directly when the
        // switch is off.
        if (!rate.isNull() && switchOn)
            type(card, QStringLiteral("noShowDepositRate"), rate);
        else if (!rate.isNull())
            field->setText(rate);
        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("noShowDepositSave")), Qt::LeftButton);
        QTRY_VERIFY(!shownMessageText(m_window.get()).isEmpty());
        QTRY_VERIFY(!card->isSaving());
        QTEST(shownMessageText(m_window.get()), "message");
        const Value stored = salon().value(QStringLiteral("noShowDepositRate"));
        // A refused row must leave the old rate in place: after "101" the document still holds
        // 0.0.
        QCOMPARE(stored, written.isNull() ? Value(storedRate) : written);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// below the class.
QTEST_MAIN(LocationDepositTest)
#include "location_deposit_test.moc"
