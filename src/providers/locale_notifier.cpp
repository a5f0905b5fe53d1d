/*
 * Keeps the interface language as observable state and copies it to the stored preference and the
 * signed-in account's profile document. Both the deferred start and a direct change set the state
 * first and finish with the same unawaited profile update, which gives up silently without a
 * backend, an account or a successful write.
 */
#include "providers/locale_notifier.h"

#include "platform/auth/auth.h"
#include "platform/cloud/database.h"
#include "services/document_id.h"
#include "services/locale_service.h"

#include <QCoro/QCoroTask>
#include <QTimer>

namespace {

cloud::ValueMap langField(const QString &languageCode)
{
    return {{QStringLiteral("lang"), languageCode}};
}

// Takes its arguments by value because the coroutine can outlive the caller that discards its
// task.
QCoro::Task<> updateLang(cloud::DocumentReference profile, cloud::ValueMap fields)
{
    try {
        co_await profile.update(fields);
    } catch (...) {
        // The profile's copy is a convenience of the cloud side; the preference is what counts.
    }
}

} // namespace

LocaleNotifier::LocaleNotifier() : state::StateNotifier<QString>(QStringLiteral("en")) {}

void LocaleNotifier::start()
{
    // The weak pointer lets the notifier die before the timer fires. A shared_ptr must already own
    // it when start() runs, otherwise the lock fails and nothing is loaded.
    QTimer::singleShot(0, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->setState(LocaleService::getSavedLocale());
        syncLangToFirestore(self->state());
    });
}

void LocaleNotifier::setLocale(const QString &languageCode)
{
    setState(languageCode);
    LocaleService::saveLocale(languageCode);
    syncLangToFirestore(languageCode);
}

void LocaleNotifier::syncLangToFirestore(const QString &languageCode)
{
    if (!auth::Auth::hasDefault() || !cloud::Database::hasDefaultBackend())
        return;
    const std::optional<auth::User> user = auth::Auth::instance().currentUser();
    if (!user)
        return;
    try {
        updateLang(cloud::Database::instance().doc(documentPath(QStringLiteral("users"), user->uid)),
                   langField(languageCode));
    } catch (...) {}
}
