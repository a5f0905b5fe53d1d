#pragma once

#include <QString>
#include <optional>

// A feature of the setup checklist. The value name (googleReview, ...) is also the text kept
// in the salon's dismissedSetupTasks.
enum class SetupTaskKey {
    googleReview,
    firstPromo,
    firstProduct,
    firstPack,
    salonImages,
    team,
    loyalty,
    smartPromotions,
    classifyEmployees,
};

// "SetupTaskKey.googleReview" and so on.
QString textForm(SetupTaskKey key);
// "googleReview" and so on.
QString valueName(SetupTaskKey key);

struct SetupTask
{
    SetupTaskKey key;
    int priority = 0; // lower first

    // The one task of each key, with its checklist priority.
    static SetupTask of(SetupTaskKey key);

    bool operator==(const SetupTask &) const = default;
};
