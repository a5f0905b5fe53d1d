#pragma once

#include "platform/state/state_notifier.h"

#include <QString>
#include <memory>

// The interface language (a bare language code such as "fr"). It starts in English and moves
// to the saved or detected language on the next turn of the event loop; the language is
// copied to the signed-in account's profile then and on each change.
class LocaleNotifier : public state::StateNotifier<QString>, public std::enable_shared_from_this<LocaleNotifier>
{
public:
    LocaleNotifier();

    // Reads the saved language without waiting for it.
    void start();
    // The state changes at once; then the preference is stored and the profile updated.
    void setLocale(const QString &languageCode);

private:
    // Fire and forget: a failed update is dropped.
    static void syncLangToFirestore(const QString &languageCode);
};
