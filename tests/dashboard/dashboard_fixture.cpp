/*
 * Fills a test backend with what a dashboard needs: an owner with a salon, a ready-made demo
 * salon, or single appointments. Both sign-in helpers create the account first, because its uid
 * goes into the other data, and sign in last, so the data is there when the session starts. They
 * return the salon id that addAppointment expects.
 */
#include "dashboard/dashboard_fixture.h"

#include "demo_seed.h"

#include "platform/clock.h"
#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "support/await_task.h"

#include <QApplication>
#include <QTimeZone>

DashboardFixture::DashboardFixture(ProviderFixture::Store store) : m_backend(store) {}

// The unique address lets it be called more than once; m_ownerUid then holds the latest owner.
QString DashboardFixture::signInOwner(const cloud::ValueMap &salonFields, const QString &fullName)
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    m_ownerUid = m_backend.createAccount(email);
    m_backend.put(QStringLiteral("users/") + m_ownerUid,
                  {{QStringLiteral("email"), email},
                   {QStringLiteral("fullName"), fullName},
                   {QStringLiteral("userType"), QStringLiteral("owner")},
                   {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
    const QString salonId = m_backend.seedSalon(m_ownerUid, salonFields);
    m_backend.signIn(email);
    return salonId;
}

QString DashboardFixture::signInDemoOwner()
{
    const QString email = uniqueName(QStringLiteral("demo")) + QStringLiteral("@example.com");
    m_ownerUid = m_backend.createAccount(email);
    const velora_cloud::DemoSeed seed =
        velora_cloud::buildDemoSeed(m_ownerUid, email, cloud::Timestamp::fromDateTime(Clock::now()));
    // buildDemoSeed only prepares the writes. They are committed and awaited here, before the
    // sign-in.
    test::await(m_backend.database().backend()->commit(seed.writes));
    m_backend.signIn(email);
    // Drops the collection from the path: "salons/abc" gives "abc".
    return seed.salonPath.section(QLatin1Char('/'), 1);
}

QString DashboardFixture::addAppointment(const QString &salonId, const QDateTime &wallClock, const QString &status,
                                         double price, const cloud::ValueMap &extra)
{
    const QString id = uniqueName(QStringLiteral("appt"));
    cloud::ValueMap data{{QStringLiteral("salonId"), salonId},
                         {QStringLiteral("clientId"), QStringLiteral("walk-in")},
                         {QStringLiteral("serviceName"), QStringLiteral("Brushing")},
                         {QStringLiteral("price"), price},
                         {QStringLiteral("dateTime"), cloud::Timestamp::fromDateTime(wallClock)},
                         {QStringLiteral("status"), status},
                         {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}};
    // Added after the standard fields, for example to supply a payment status.
    for (const auto &[key, value] : extra)
        data.insert(key, value);
    m_backend.put(QStringLiteral("appointments/") + id, data);
    return id;
}

// The table becomes current before applyLanguage runs, so whatever reacts to the change reads the
// new texts. The effect outlasts the fixture.
void DashboardFixture::useLanguage(const QString &code)
{
    auto table = std::make_shared<AppLocalizations>(code);
    table->load();
    AppLocalizations::setCurrent(table);
    ui::applyLanguage(qApp, ui::layoutDirectionForLanguage(code));
}

// UTC keeps the digits as given and has no skipped hours at clock changes.
QDateTime DashboardFixture::wallClock(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, QTimeZone::utc());
}
