// Pictures of the agenda and the appointments page of the demo salon with their dialogs: the
// appointment detail, the new appointment and the WhatsApp code, in French and in Arabic.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "screens/agenda/agenda_columns.h"
#include "screens/appointments/new_appointment_dialog.h"
#include "widgets/appointment_detail_dialog.h"
#include "widgets/whatsapp_otp_dialog.h"

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Walks from the widget itself up through its parents and returns the nearest scroll area, or null
// when there is none. The content of a QScrollArea is a child of its viewport, so the area is
// found two steps above that content.
QScrollArea *scrollAreaOf(QWidget *content)
{
    for (QWidget *w = content; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

// Waits until no close button is shown, so that a later lookup does not meet the dialog that is
// going away.
void closeDialog(QWidget &window)
{
    QTest::mouseClick(shownChild<QWidget>(&window, QStringLiteral("dialogCloseButton")), Qt::LeftButton);
    QTRY_VERIFY(!shownChild<QWidget>(&window, QStringLiteral("dialogCloseButton")));
}

} // namespace

// Qt Test calls a _data slot first, then runs its partner once for each row added there, so one
// slot yields its pictures once per variant.
class AgendaScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ShellFixture::start();
        QDir().mkpath(QStringLiteral(VELORA_SCREENSHOT_DIR));
    }

    void agenda_data() { ScreenshotSession::addVariants(); }

    void agenda()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(1);
        auto *columns = shownChild<AgendaColumns>(&session.window(), QStringLiteral("agendaColumns"));
        // The null test comes first so that blocks() is not called on null, and the wait for a
        // block is needed because first() below requires a non-empty list.
        QTRY_VERIFY(columns && !columns->blocks().isEmpty());
        session.save(QStringLiteral("agenda"));
        QTest::mouseClick(columns, Qt::LeftButton, {}, columns->blocks().first().geometry().center());
        QTRY_VERIFY(shownChild<AppointmentDetailDialog>(&session.window(), QStringLiteral("appointmentDetail")));
        session.save(QStringLiteral("agenda_detail"));
    }

    void appointments_data() { ScreenshotSession::addVariants(); }

    void appointments()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(2);
        auto *list = shownChild<QListView>(&session.window(), QStringLiteral("appointmentsList"));
        QTRY_VERIFY(list && list->model()->rowCount() > 0);
        session.save(QStringLiteral("appointments"));

        const QModelIndex first = list->model()->index(0, 0);
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the list. A row at (0, 0) of 300 by 80 pixels is clicked at (149, 39).
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        QTRY_VERIFY(shownChild<AppointmentDetailDialog>(&session.window(), QStringLiteral("appointmentDetail")));
        session.save(QStringLiteral("appointments_detail"));
        closeDialog(session.window());

        QTest::mouseClick(shownChild<QPushButton>(&session.window(), QStringLiteral("appointmentsNewButton")),
                          Qt::LeftButton);
        NewAppointmentDialog *dialog = nullptr;
        // The macro evaluates its expression again until it holds, so the assignment inside it
        // keeps the pointer from the last, successful lookup.
        QTRY_VERIFY(
            (dialog = shownChild<NewAppointmentDialog>(&session.window(), QStringLiteral("newAppointmentDialog"))));
        session.save(QStringLiteral("new_appointment"));
        QWidget *tile = nullptr;
        QTRY_VERIFY((tile = shownChild<QWidget>(dialog, QStringLiteral("newService_0"))));
        QTest::mouseClick(tile, Qt::LeftButton);
        dialog->findChild<QLineEdit *>(QStringLiteral("newClientName"))->setText(QStringLiteral("Salma Idrissi"));
        dialog->findChild<QLineEdit *>(QStringLiteral("newClientWhatsapp"))->setText(QStringLiteral("+212612345678"));
        QScrollArea *area = scrollAreaOf(dialog);
        QVERIFY(area);
        // The scroll bar's maximum depends on the height of the laid-out content, so the event
        // loop runs for 200 ms before it is read.
        QTest::qWait(200);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        session.save(QStringLiteral("new_appointment_service"));

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("newCreate")), Qt::LeftButton);
        QTRY_VERIFY(shownChild<WhatsappOtpDialog>(&session.window(), QStringLiteral("whatsappOtpDialog")));
        session.save(QStringLiteral("whatsapp_otp"));
    }
};

QTEST_MAIN(AgendaScreenshots)
#include "agenda_screenshots.moc"
