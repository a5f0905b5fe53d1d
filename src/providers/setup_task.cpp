/*
 * Gives each setup task key its stored name, its text form and its priority. Neither switch has a
 * default: a key added to the enum needs a case in both, or it gets an empty name and priority 0,
 * which sorts before all the others.
 */
#include "providers/setup_task.h"

// These texts are compared with the salon's stored dismissals, so changing one would bring back
// tasks dismissed under the old text.
QString valueName(SetupTaskKey key)
{
    switch (key) {
    case SetupTaskKey::googleReview: return QStringLiteral("googleReview");
    case SetupTaskKey::firstPromo: return QStringLiteral("firstPromo");
    case SetupTaskKey::firstProduct: return QStringLiteral("firstProduct");
    case SetupTaskKey::firstPack: return QStringLiteral("firstPack");
    case SetupTaskKey::salonImages: return QStringLiteral("salonImages");
    case SetupTaskKey::team: return QStringLiteral("team");
    case SetupTaskKey::loyalty: return QStringLiteral("loyalty");
    case SetupTaskKey::smartPromotions: return QStringLiteral("smartPromotions");
    case SetupTaskKey::classifyEmployees: return QStringLiteral("classifyEmployees");
    }
    return {};
}

QString textForm(SetupTaskKey key)
{
    return QStringLiteral("SetupTaskKey.") + valueName(key);
}

SetupTask SetupTask::of(SetupTaskKey key)
{
    switch (key) {
    case SetupTaskKey::googleReview: return {key, 1};
    case SetupTaskKey::firstPromo: return {key, 2};
    case SetupTaskKey::firstProduct: return {key, 3};
    case SetupTaskKey::firstPack: return {key, 4};
    case SetupTaskKey::salonImages: return {key, 5};
    case SetupTaskKey::team: return {key, 6};
    case SetupTaskKey::classifyEmployees: return {key, 7};
    case SetupTaskKey::loyalty: return {key, 9};
    case SetupTaskKey::smartPromotions: return {key, 10};
    }
    return {key, 0};
}
