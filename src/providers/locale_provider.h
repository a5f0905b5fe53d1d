#pragma once

#include "providers/locale_notifier.h"

#include "platform/state/state_notifier_provider.h"

#include <memory>

// The interface language for the whole run; its holder changes it (read(localeProvider.notifier())).
inline const state::StateNotifierProvider<LocaleNotifier> localeProvider{[](state::Ref &) {
    auto notifier = std::make_shared<LocaleNotifier>();
    notifier->start();
    return notifier;
}};
