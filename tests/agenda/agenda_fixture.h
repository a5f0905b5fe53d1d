#pragma once

#include "dashboard/dashboard_fixture.h"

#include "models/appointment_model.h"
#include "platform/state/cells.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

namespace embedded {
class SqliteDatabase;
}

// One test's session: an owner signed in on the embedded backend of the test process, with the
// embedded callable functions (their WhatsApp codes land in a local outbox), a state container
// and a window in which a page or a dialog is shown. Its end signs the owner out.
class AgendaFixture
{
public:
    AgendaFixture();
    ~AgendaFixture();

    DashboardFixture &dashboard() { return *m_dashboard; }
    ProviderFixture &backend() { return m_dashboard->backend(); }
    state::Container &container() { return *m_container; }
    QWidget &window() { return *m_window; }

    // The demo salon for a new owner; its days are around the clock's now.
    QString signInDemoOwner();
    // A salon with only the given keys (and the required ones).
    QString signInOwner(const cloud::ValueMap &salonFields = {});
    QString addMember(const QString &salonId, const QString &name, const QStringList &services = {}, bool active = true,
                      const QStringList &daysOff = {});
    // Puts `page` in the window, the size of the page area of a main window of that size.
    void show(QWidget *page, int width = 1180 - 240, int height = 760);

    // Every appointment document of the salon, newest first.
    QList<AppointmentModel> appointments(const QString &salonId);
    // The last code the outbox holds for the number; empty when none.
    QString lastCode(const QString &whatsapp) const;
    qsizetype outboxSize() const;

private:
    DashboardFixture *m_dashboard;
    std::shared_ptr<embedded::SqliteDatabase> m_functionsDatabase;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QWidget> m_window;
};

// The shown descendant of that type and name.
template<typename T>
T *shown(const QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The text of the window's transient message, empty when none is on show.
QString transientText(const QWidget *window);
