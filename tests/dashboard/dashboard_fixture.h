#pragma once

#include "providers/provider_fixture.h"

#include "platform/cloud/value.h"

#include <QDateTime>
#include <QString>

// An owner signed in on the embedded backend with a salon of their own, appointments to add,
// the interface language to switch, and the demo salon to seed.
class DashboardFixture
{
public:
    explicit DashboardFixture(ProviderFixture::Store store = ProviderFixture::Store::InMemory);

    ProviderFixture &backend() { return m_backend; }

    // Signs a new owner in with a profile named fullName and a salon with the given keys;
    // returns the salon's identifier.
    QString signInOwner(const cloud::ValueMap &salonFields = {},
                        const QString &fullName = QStringLiteral("Yasmine Bennani"));
    // Signs a new owner in and writes the demo salon for them, made at the clock's now.
    QString signInDemoOwner();
    QString ownerUid() const { return m_ownerUid; }

    // An appointment at `wallClock`, the salon's own date and time (written into UTC fields).
    QString addAppointment(const QString &salonId, const QDateTime &wallClock, const QString &status,
                           double price = 100.0, const cloud::ValueMap &extra = {});

    static void useLanguage(const QString &code);
    // The stored form of an appointment at `time` on `date`, the salon's wall clock.
    static QDateTime wallClock(const QDate &date, const QTime &time);

private:
    ProviderFixture m_backend;
    QString m_ownerUid;
};
