// Pictures of the finances page with its add dialog, and of the card-payment page in each
// account status, with its deposit cards and its location form, on the demo salon.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "platform/cloud/database.h"
#include "platform/cloud/field_value.h"
#include "platform/state/cells.h"
#include "providers/owner_providers.h"
#include "support/await_task.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QTest>

using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Builds the document path of the signed-in owner's salon, for example salons/abc for the id abc.
// Both levels of the value are checked, so a salon that is not loaded yet and an account without
// one both give an empty string, which the caller has to test.
QString demoSalonPath(state::Container &container)
{
    const auto salon = container.read(ownerSalonProvider);
    return salon.hasValue() && *salon.value() ? QStringLiteral("salons/") + (*salon.value())->id : QString();
}

// Blocks until the write has finished, so a picture saved after it is not taken ahead of the
// change.
void patch(const QString &path, const ValueMap &fields)
{
    test::await(cloud::Database::instance().doc(path).update(fields));
}

} // namespace

class PaymentsScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finances_data() { ScreenshotSession::addVariants(); }

    void finances()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(7);
        session.save(QStringLiteral("finances"));
        auto *add = shownChild<QAbstractButton>(&session.window(), QStringLiteral("financesAddCharge"));
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("addChargeForm")));
        // Save is pressed with nothing filled in, so the picture shows how the form answers an
        // empty entry.
        QTest::mouseClick(shownChild<QAbstractButton>(&session.window(), QStringLiteral("addChargeSave")),
                          Qt::LeftButton);
        session.save(QStringLiteral("finances_add_charge"));
        // The key goes to a field inside the form, to leave the dialog before the month buttons of
        // the page are used.
        QTest::keyClick(shownChild<QWidget>(&session.window(), QStringLiteral("addChargeDescription")), Qt::Key_Escape);
        // A month without charges.
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(shownChild<QAbstractButton>(&session.window(), QStringLiteral("financesPrevMonth")),
                              Qt::LeftButton);
        // Eight clicks lead eight months back from the month the page opened on.
        session.save(QStringLiteral("finances_empty_month"));
    }

    void cardPayments_data() { ScreenshotSession::addVariants(); }

    // Takes one salon through the account states by writing to its document while the page stays
    // open, and expects the page to follow. The steps build on each other and the last one undoes
    // them, so their order matters.
    void cardPayments()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(14);
        const QString salon = demoSalonPath(session.container());
        // An empty path would send the writes below to no salon, so the test stops here.
        QVERIFY(!salon.isEmpty());
        session.save(QStringLiteral("payments_not_connected"));

        // An account id without chargesEnabled or payoutsEnabled, along with a reason and seven
        // outstanding requirements, makes the pending state. The long list also shows how the page
        // copes with several items.
        patch(salon,
              {{QStringLiteral("stripeConnect"),
                ValueMap{{"accountId", "acct_demo"},
                         {"disabledReason", "requirements.past_due"},
                         {"requirementsCurrentlyDue",
                          ValueList{"individual.verification.document", "external_account", "individual.dob.day",
                                    "tos_acceptance.date", "business_profile.url", "individual.phone",
                                    "individual.email"}}}}});
        session.save(QStringLiteral("payments_pending"));

        // The account now has charges and payouts enabled and is written without a reason or a due
        // list. The three deposit values, 15, 500 and 100, give the deposit cards something to
        // show.
        patch(salon,
              {{QStringLiteral("stripeConnect"),
                ValueMap{{"accountId", "acct_demo"}, {"chargesEnabled", true}, {"payoutsEnabled", true}}},
               {QStringLiteral("noShowDepositRate"), 15.0},
               {QStringLiteral("cartDepositThreshold"), 500.0},
               {QStringLiteral("cartDepositAmount"), 100.0}});
        session.save(QStringLiteral("payments_active"));

        // Only the longitude is removed, while the account stays active from the step before. That
        // is enough for the page to ask for the location.
        patch(salon, {{QStringLiteral("longitude"), cloud::FieldValue::deleteField()}});
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("locationGate")));
        QTest::mouseClick(shownChild<QAbstractButton>(&session.window(), QStringLiteral("locationSave")),
                          Qt::LeftButton);
        session.save(QStringLiteral("payments_location_form"));

        // Puts the salon back for the next variant, whose first picture expects no connected
        // account: the longitude returns, the account is deleted and the deposits go to zero.
        patch(salon,
              {{QStringLiteral("longitude"), -7.6321},
               {QStringLiteral("stripeConnect"), cloud::FieldValue::deleteField()},
               {QStringLiteral("noShowDepositRate"), 0},
               {QStringLiteral("cartDepositThreshold"), 0},
               {QStringLiteral("cartDepositAmount"), 0}});
    }
};

QTEST_MAIN(PaymentsScreenshots)
#include "payments_screenshots.moc"
