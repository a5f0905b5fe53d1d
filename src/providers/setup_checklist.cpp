/*
 * Works out which features a salon still has to set up. Each condition is tested on the salon or
 * its three lists and adds a key to one list; dismissed keys are then left out and the rest sorted
 * by priority. The condition on shared services reads the raw service entries and checks their
 * types on the way, so a malformed entry ends the whole computation with a RecordError and no list
 * is returned.
 */
#include "providers/setup_checklist.h"

#include "models/record_error.h"

#include <QSet>
#include <algorithm>

namespace {

// Two images leave the task open, three close it.
constexpr int kSalonImagesWanted = 3;

// The name stays unset when an entry has neither a name nor a title. An empty text is kept as a
// name and turned down later, in isShared().
struct ServiceFacts
{
    std::optional<QString> name;
    bool hasPriority = false;
};

// The index counts from 0 and the key is the one really read: a number as the third service's
// title is reported as "services[2].title".
[[noreturn]] void wrongType(const SalonModel &salon, int index, const QString &key, const QString &expected,
                            const cloud::Value &found)
{
    throw RecordError(QStringLiteral("salons/%1: field \"services[%2].%3\": expected %4, found %5")
                          .arg(salon.id)
                          .arg(index)
                          .arg(key, expected, cloud::Value::typeName(found.type())));
}

// A missing key and a null count as the same, so a null name falls back to the title.
const cloud::Value *presentValue(const cloud::ValueMap &entry, const QString &key)
{
    const cloud::Value *value = entry.find(key);
    return value && !value->isNull() ? value : nullptr;
}

// What the checklist needs of each service, checking every entry whatever the outcome.
QList<ServiceFacts> serviceFacts(const SalonModel &salon)
{
    QList<ServiceFacts> facts;
    for (int index = 0; index < salon.services.size(); ++index) {
        const cloud::ValueMap &entry = salon.services.at(index);
        ServiceFacts fact;
        // The title is read only when the name is absent or null. A name of the wrong type is
        // still chosen here and throws, even beside a good title.
        const QString nameKey =
            presentValue(entry, QStringLiteral("name")) ? QStringLiteral("name") : QStringLiteral("title");
        if (const cloud::Value *name = presentValue(entry, nameKey)) {
            if (name->type() != cloud::Value::Type::String)
                wrongType(salon, index, nameKey, QStringLiteral("a text"), *name);
            fact.name = name->toString();
        }
        if (const cloud::Value *priority = presentValue(entry, QStringLiteral("memberPriority"))) {
            if (priority->type() != cloud::Value::Type::Array)
                wrongType(salon, index, QStringLiteral("memberPriority"), QStringLiteral("a list"), *priority);
            fact.hasPriority = !priority->toList().isEmpty();
        }
        facts.append(fact);
    }
    return facts;
}

bool isShared(const QString &serviceName, const QList<TeamMemberModel> &team)
{
    if (serviceName.isEmpty())
        return false;
    // Inactive members do not count: one active and one inactive member with the service give 1,
    // not shared; two active ones give 2, shared.
    const auto members = std::count_if(team.cbegin(), team.cend(), [&](const TeamMemberModel &member) {
        return member.isActive && member.assignedServiceNames.contains(serviceName);
    });
    return members > 1;
}

bool needsClassifying(const SalonModel &salon, const QList<TeamMemberModel> &team)
{
    const QList<ServiceFacts> facts = serviceFacts(salon);
    const bool anyPriority =
        std::any_of(facts.cbegin(), facts.cend(), [](const ServiceFacts &fact) { return fact.hasPriority; });
    const bool anyShared = std::any_of(facts.cbegin(), facts.cend(), [&](const ServiceFacts &fact) {
        return fact.name && isShared(*fact.name, team);
    });
    // One service with a non-empty priority list closes the task for the whole salon, even if
    // other shared services have none.
    return anyShared && !anyPriority;
}

} // namespace

QList<SetupTask> setupChecklist(const SalonModel &salon, const QList<PromotionModel> &promotions,
                                const QList<ProductModel> &products, const QList<TeamMemberModel> &team)
{
    QList<SetupTaskKey> open;
    if (salon.googleReviewReward.value(QStringLiteral("enabled")) != cloud::Value(true))
        open.append(SetupTaskKey::googleReview);
    if (promotions.isEmpty())
        open.append(SetupTaskKey::firstPromo);
    if (products.isEmpty())
        open.append(SetupTaskKey::firstProduct);
    if (salon.servicePacks.isEmpty())
        open.append(SetupTaskKey::firstPack);
    if (salon.images.size() < kSalonImagesWanted)
        open.append(SetupTaskKey::salonImages);
    if (team.isEmpty())
        open.append(SetupTaskKey::team);
    // Evaluated even when this task was dismissed, so a malformed service throws either way.
    if (needsClassifying(salon, team))
        open.append(SetupTaskKey::classifyEmployees);
    if (!salon.rewardPointsEnabled)
        open.append(SetupTaskKey::loyalty);
    if (!salon.aiPromosEnabled)
        open.append(SetupTaskKey::smartPromotions);

    // Stored texts that match no key have no effect.
    const QSet<QString> dismissed(salon.dismissedSetupTasks.cbegin(), salon.dismissedSetupTasks.cend());
    QList<SetupTask> tasks;
    for (SetupTaskKey key : std::as_const(open)) {
        if (!dismissed.contains(valueName(key)))
            tasks.append(SetupTask::of(key));
    }
    // Stable, so tasks of equal priority would keep the order of the checks above.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const SetupTask &a, const SetupTask &b) { return a.priority < b.priority; });
    return tasks;
}
