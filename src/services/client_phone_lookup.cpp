/*
 * Starts a coroutine that nobody awaits, which asks DatabaseService for the phone and calls back
 * only while the owner still lives. The values go in as parameters because lambda captures would
 * not outlive the first suspension.
 */
#include "services/client_phone_lookup.h"

#include "services/database_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>

void lookUpClientPhone(QObject *context, const QString &clientId, std::function<void(const QString &)> found)
{
    [](QPointer<QObject> owner, QString id, std::function<void(const QString &)> hand) -> QCoro::Task<> {
        try {
            const DatabaseService database;
            const std::optional<QString> phone = co_await database.getClientPhone(id);
            if (owner && phone && !phone->isEmpty())
                hand(*phone);
        } catch (...) {
            // A failed lookup only leaves the phone out.
        }
    }(context, clientId, std::move(found));
}
