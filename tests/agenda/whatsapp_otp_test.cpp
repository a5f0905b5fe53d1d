// The WhatsApp code dialog against the embedded callables: the code lands in the local outbox.
#include "agenda/agenda_fixture.h"

#include "widgets/whatsapp_otp_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Shared between the coroutine below and the test. A closed dialog without a result is done with
// an empty result, which differs from a dialog still open, where done is false.
struct Outcome
{
    bool done = false;
    std::optional<WhatsappOtpResult> result;
};

// The parameters are taken by value because the coroutine goes on after open() has returned;
// references would dangle once it resumes. Its own hold on the outcome keeps that alive too.
QCoro::Task<> check(QWidget *page, QString number, QString salonId, std::shared_ptr<Outcome> outcome)
{
    QCoro::Task<std::optional<WhatsappOtpResult>> task = WhatsappOtpDialog::showForWalkIn(page, number, salonId);
    const std::optional<WhatsappOtpResult> result = co_await std::move(task);
    // The result is stored before done is set, so a test that waits for done can read it at once.
    outcome->result = result;
    outcome->done = true;
}

// A code that is not the one sent.
QString wrongCode(const QString &sent)
{
    // Any fixed code could by chance be the one sent, hence the second choice.
    return sent == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
}

} // namespace

class WhatsappOtpTest : public QObject
{
    Q_OBJECT

    // Signs in, asks for a code for a new number and waits for the dialog.
    WhatsappOtpDialog *open(AgendaFixture &f, QString &number, std::shared_ptr<Outcome> &outcome)
    {
        // The counter lives across tests, so each call gets another number: the first is
        // +212600000001. lastCode(number) therefore cannot return a code sent for an earlier test.
        static int next = 0;
        number = QStringLiteral("+2126000000%1").arg(++next, 2, 10, QLatin1Char('0'));
        const QString salonId = f.signInOwner();
        auto *page = new QWidget;
        f.show(page);
        // Without an active window QApplication::focusWidget() stays null, and the focus checks in
        // these tests would fail.
        QApplication::setActiveWindow(&f.window());
        outcome = std::make_shared<Outcome>();
        // The returned task is dropped on purpose of nothing but the outcome being needed: a QCoro
        // task starts at once, runs to its first suspension and resumes from the event loop.
        check(page, number, salonId, outcome);
        WhatsappOtpDialog *dialog = nullptr;
        // On failure QTRY_VERIFY runs a bare return, which does not compile in a function that
        // returns a pointer. The lambda takes that return; dialog is then null and the callers
        // check it.
        [&] { QTRY_VERIFY((dialog = shown<WhatsappOtpDialog>(&f.window(), QStringLiteral("whatsappOtpDialog")))); }();
        return dialog;
    }

    // Sends each digit straight to its own box, whatever has the focus. Given six digits in order,
    // the last one starts the check.
    static void type(WhatsappOtpDialog *dialog, const QString &code)
    {
        for (int i = 0; i < code.size(); ++i)
            QTest::keyClicks(dialog->box(i), code.mid(i, 1));
    }

private Q_SLOTS:
    void typingTheSentCodeVerifies()
    {
        AgendaFixture f;
        QString number;
        std::shared_ptr<Outcome> outcome;
        WhatsappOtpDialog *dialog = open(f, number, outcome);
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->box(0));
        const QString code = f.lastCode(number);
        QCOMPARE(code.size(), 6);
        // Five digits are typed here and the sixth apart, so the focus step and the partial code
        // can be checked before the last digit starts the check by itself, with no button pressed.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClicks(dialog->box(i), code.mid(i, 1));
            QCOMPARE(QApplication::focusWidget(), dialog->box(i + 1));
        }
        QCOMPARE(dialog->code(), code.left(5));
        QTest::keyClicks(dialog->box(5), code.mid(5, 1));
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->result.has_value());
    }

    void boxesKeepOneDigit()
    {
        AgendaFixture f;
        QString number;
        std::shared_ptr<Outcome> outcome;
        WhatsappOtpDialog *dialog = open(f, number, outcome);
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->box(0));
        // A paste keeps its first digit and moves on.
        QGuiApplication::clipboard()->setText(QStringLiteral("123456"));
        dialog->box(0)->paste();
        QCOMPARE(dialog->box(0)->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), dialog->box(1));
        // Letters are dropped; a full box keeps its digit.
        QTest::keyClicks(dialog->box(1), QStringLiteral("a"));
        QCOMPARE(dialog->box(1)->text(), QString());
        QTest::keyClicks(dialog->box(1), QStringLiteral("2"));
        QTest::keyClicks(dialog->box(2), QStringLiteral("3"));
        // end(false) clears any selection and puts the cursor after the digit. With the digit
        // selected, the 9 would replace it instead of meeting a full box.
        dialog->box(2)->end(false);
        QTest::keyClicks(dialog->box(2), QStringLiteral("9"));
        QCOMPARE(dialog->box(2)->text(), QStringLiteral("3"));
        // Erasing the third digit goes back to the second box; erasing the first goes nowhere.
        dialog->box(2)->setFocus();
        dialog->box(2)->end(false);
        QTest::keyClick(dialog->box(2), Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), dialog->box(1));
        dialog->box(0)->setFocus();
        dialog->box(0)->end(false);
        QTest::keyClick(dialog->box(0), Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), dialog->box(0));
        // The first and third boxes are empty by now, so code() joins only what is filled and the
        // "2" comes from the second box.
        QCOMPARE(dialog->code(), QStringLiteral("2"));
        // A sixth box filled first starts nothing, nor does filling the others afterwards.
        QTest::keyClicks(dialog->box(5), QStringLiteral("6"));
        // The second box still holds its 2, so the code becomes 121116: six digits long, and yet
        // no check starts, because the sixth box was not the last one filled.
        for (int i : {0, 2, 3, 4})
            QTest::keyClicks(dialog->box(i), QStringLiteral("1"));
        QCOMPARE(dialog->code().size(), 6);
        QVERIFY(!dialog->isVerifying());
        QVERIFY(!outcome->done);
    }

    void cooldownThenResendKeepsTheDigits()
    {
        AgendaFixture f;
        QString number;
        std::shared_ptr<Outcome> outcome;
        WhatsappOtpDialog *dialog = open(f, number, outcome);
        QVERIFY(dialog);
        auto *resend = dialog->findChild<QPushButton *>(QStringLiteral("otpResend"));
        QCOMPARE(resend->text(), QStringLiteral("Renvoyer dans 60s"));
        QVERIFY(!resend->isEnabled());
        auto *timer = dialog->findChild<QTimer *>(QStringLiteral("otpCooldownTimer"));
        // One real second is waited for first, to show that the timer counts by itself before it
        // is sped up.
        QTRY_COMPARE_WITH_TIMEOUT(resend->text(), QStringLiteral("Renvoyer dans 59s"), 2000);
        // The rest of the minute, faster.
        timer->setInterval(5);
        // The 59 steps left take about 0.3 seconds at 5 ms each, well within the default wait of
        // QTRY_COMPARE.
        QTRY_COMPARE(resend->text(), QStringLiteral("Renvoyer le code"));
        QVERIFY(resend->isEnabled());
        QCOMPARE(dialog->cooldown(), 0);
        QVERIFY(!timer->isActive());

        QTest::keyClicks(dialog->box(0), QStringLiteral("4"));
        // The outbox already holds the first code, so the resend is measured against this count.
        const qsizetype sent = f.outboxSize();
        QTest::mouseClick(resend, Qt::LeftButton);
        QTRY_COMPARE(f.outboxSize(), sent + 1);
        QTRY_COMPARE(resend->text(), QStringLiteral("Renvoyer dans 60s"));
        QVERIFY(!dialog->isSending());
        QCOMPARE(dialog->box(0)->text(), QStringLiteral("4"));
        QVERIFY(!f.lastCode(number).isEmpty());

        // Cancel closes with nothing.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("otpCancel")), Qt::LeftButton);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->result);
    }

    void fiveRefusedCodesEndTheCheck()
    {
        AgendaFixture f;
        QString number;
        std::shared_ptr<Outcome> outcome;
        // The dialog may be deleted once it closes, and a QPointer turns null then; a plain
        // pointer would dangle at the last visibility check.
        QPointer<WhatsappOtpDialog> dialog = open(f, number, outcome);
        QVERIFY(dialog);
        const QString wrong = wrongCode(f.lastCode(number));
        for (int attempt = 1; attempt <= 4; ++attempt) {
            type(dialog, wrong);
            QTRY_COMPARE(dialog->failures(), attempt);
            // The next round types again, so the running check has to be over, the boxes emptied
            // and the focus back on the first box.
            QTRY_VERIFY(!dialog->isVerifying());
            QCOMPARE(dialog->errorText(), QStringLiteral("Code incorrect."));
            QCOMPARE(dialog->code(), QString());
            QCOMPARE(QApplication::focusWidget(), dialog->box(0));
        }
        // The fifth refusal is outside the loop because it closes the dialog, leaving no error
        // text or boxes to look at.
        type(dialog, wrong);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->result);
        QVERIFY(dialog.isNull() || !dialog->isVisible());
        // The message is looked for in the window, as the dialog that caused it is gone.
        QTRY_COMPARE(transientText(&f.window()), QStringLiteral("Trop de tentatives échouées."));
    }
};

QTEST_MAIN(WhatsappOtpTest)
#include "whatsapp_otp_test.moc"
