/*
 * Gives each test a fresh state container and window on top of a backend and a functions database
 * that last as long as the process. Construction takes the shared backend, installs the embedded
 * functions once and prepares an empty window; the test then signs an owner in, adds members,
 * shows a page and reads appointments or outbox messages back. Destruction removes the window,
 * then the container, then the sign-in. The outbox belongs to the shared database and is not
 * emptied here between fixtures.
 */
#include "agenda/agenda_fixture.h"

#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/functions/embedded/local_functions.h"
#include "platform/functions/functions.h"
#include "platform/ui/transient_message.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>

#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The services of the data layer keep the default database they first met: one backend for
// the whole process.
DashboardFixture &processBackend()
{
    // Allocated with new and never deleted, so it outlives every AgendaFixture that holds the raw
    // pointer. The theme is applied in the same one-time step, if the application is a
    // QApplication.
    static DashboardFixture *fixture = [] {
        if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
            AppTheme::apply(*application);
        return new DashboardFixture;
    }();
    return *fixture;
}

std::shared_ptr<embedded::SqliteDatabase> functionsDatabase()
{
    // An in-memory SQLite database lasts only as long as its connection, so this static pointer
    // keeps it alive between fixtures.
    static const auto database = [] {
        auto opened = embedded::SqliteDatabase::open(QStringLiteral(":memory:"));
        functions::Functions::setDefaultBackend(embedded::LocalFunctions::create(opened));
        return opened;
    }();
    return database;
}

} // namespace

AgendaFixture::AgendaFixture()
    : m_dashboard(&processBackend()), m_functionsDatabase(functionsDatabase()),
      m_container(std::make_unique<state::Container>()), m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("testWindow"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
}

AgendaFixture::~AgendaFixture()
{
    // Pages first, while the cells they watch still exist.
    m_window.reset();
    settle();
    // The sign-out comes after the container is gone, so no provider in it can react to the change
    // of user.
    m_container.reset();
    if (backend().auth().currentUser())
        backend().signOut();
    settle();
}

QString AgendaFixture::signInDemoOwner()
{
    return m_dashboard->signInDemoOwner();
}

QString AgendaFixture::signInOwner(const cloud::ValueMap &salonFields)
{
    return m_dashboard->signInOwner(salonFields);
}

QString AgendaFixture::addMember(const QString &salonId, const QString &name, const QStringList &services, bool active,
                                 const QStringList &daysOff)
{
    const QString id = uniqueName(QStringLiteral("member"));
    cloud::ValueList serviceList;
    for (const QString &service : services)
        serviceList.append(service);
    cloud::ValueList offList;
    for (const QString &day : daysOff)
        offList.append(day);
    backend().put(QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, id),
                  {{QStringLiteral("salonId"), salonId},
                   {QStringLiteral("name"), name},
                   {QStringLiteral("isActive"), active},
                   {QStringLiteral("assignedServiceNames"), serviceList},
                   {QStringLiteral("unavailableDates"), offList}});
    return id;
}

void AgendaFixture::show(QWidget *page, int width, int height)
{
    // The layout makes the window the page's parent: a test may delete the page earlier, otherwise
    // it goes with the window.
    m_window->layout()->addWidget(page);
    m_window->resize(width, height);
    m_window->show();
    QCoreApplication::processEvents();
}

QList<AppointmentModel> AgendaFixture::appointments(const QString &salonId)
{
    const cloud::QuerySnapshot result =
        test::await(backend()
                        .database()
                        .collection(QStringLiteral("appointments"))
                        .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salonId)
                        .get());
    QList<AppointmentModel> list;
    for (const cloud::DocumentSnapshot &document : result.docs()) {
        AppointmentModel appointment = AppointmentModel::fromDocument(document);
        // The client's name and phone are looked up in a separate private document, one more read
        // per appointment; without it the appointment stays as the main document gave it.
        const cloud::DocumentSnapshot contact = test::await(
            backend().database().doc(QStringLiteral("appointments/%1/private/contact").arg(appointment.id)).get());
        if (contact.exists()) {
            const cloud::Value name = contact.data().value(QStringLiteral("clientName"));
            const cloud::Value phone = contact.data().value(QStringLiteral("clientPhone"));
            appointment =
                appointment.copyWith(name.isNull() ? std::nullopt : std::optional<QString>(name.toString()),
                                     phone.isNull() ? std::nullopt : std::optional<QString>(phone.toString()));
        }
        list.append(appointment);
    }
    // The comparison is reversed for newest first; appointments at the same time keep the query's
    // order.
    std::stable_sort(list.begin(), list.end(),
                     [](const AppointmentModel &a, const AppointmentModel &b) { return b.dateTime < a.dateTime; });
    return list;
}

QString AgendaFixture::lastCode(const QString &whatsapp) const
{
    static const QRegularExpression sixDigits(QStringLiteral("\\b(\\d{6})\\b"));
    QString code;
    // Each message to the number overwrites the code, so the last in outbox order wins, and a last
    // message without a standalone six-digit number leaves the result empty.
    for (const embedded::OutboxMessage &message : embedded::Outbox(m_functionsDatabase).messages()) {
        if (message.recipient == whatsapp)
            code = sixDigits.match(message.body).captured(1);
    }
    return code;
}

qsizetype AgendaFixture::outboxSize() const
{
    return embedded::Outbox(m_functionsDatabase).messages().size();
}

QString transientText(const QWidget *window)
{
    for (const auto *message : window->findChildren<ui::TransientMessage *>()) {
        if (message->isVisible())
            return message->text();
    }
    return QString();
}
