/*
 * Holds the rules for a client's request: which message is one, what status it has, and how the
 * owner's typed text becomes the fields of a new service. The functions keep no state; each falls
 * back to a default or returns nothing when its input cannot be used.
 */
#include "screens/messages/custom_request.h"

#include "services/app_localizations.h"

#include "utils/number_input.h"

namespace CustomRequest {

bool isRequest(const MessageModel &message)
{
    return message.type == QLatin1String("custom_request");
}

QString status(const MessageModel &message, const std::optional<QString> &localStatus)
{
    if (localStatus)
        return *localStatus;
    return message.customRequestStatus.value_or(QStringLiteral("pending"));
}

std::optional<double> parsePrice(const QString &text)
{
    return parseAmount(text);
}

qint64 parseDuration(const QString &text)
{
    // Only a text that cannot be read gets the default: "abc" gives 30, while a typed 0 stays 0.
    return parseWholeNumber(text, input_limits::kMaxDurationMinutes).value_or(kDefaultDuration);
}

QString serviceName(const QString &typed, const MessageModel &request)
{
    // A name made only of spaces counts as not typed.
    const QString name = typed.trimmed();
    if (!name.isEmpty())
        return name;
    if (!request.text.isEmpty())
        return request.text;
    return translate("messages_custom_service", QStringLiteral("Prestation personnalisée"));
}

cloud::ValueMap serviceEntry(const QString &name, double price, qint64 duration, const QString &clientId,
                             const MessageModel &request, const std::optional<TeamMemberModel> &member)
{
    cloud::ValueMap entry{
        {QStringLiteral("name"), name},
        {QStringLiteral("category"), QStringLiteral("Personnalisé")},
        {QStringLiteral("price"), price},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("description"), QString()},
        {QStringLiteral("visibleTo"), cloud::ValueList{cloud::Value(clientId)}},
    };
    // The image and the member are optional: without them their keys are left out, not stored
    // empty. The member is recorded by name.
    if (request.imageUrl)
        entry.insert(QStringLiteral("imageUrl"), *request.imageUrl);
    if (member)
        entry.insert(QStringLiteral("assignedMembers"), cloud::ValueList{cloud::Value(member->name)});
    return entry;
}

} // namespace CustomRequest
