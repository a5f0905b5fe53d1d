/*
 * Writes the demo's message threads between the salon and five of its clients, and describes the
 * service that one accepted request led to. seedDemoConversations holds the texts and their ages
 * in minutes; addConversation turns each list into one conversation document with a document per
 * message below it, appended to the context's writes. The context must already hold its clients,
 * the owner's uid and the salon, because the threads address clients by index.
 */
#include "demo_conversations.h"

#include "demo_context.h"

#include <platform/cloud/path.h>

namespace velora_cloud::demo {

using cloud::Timestamp;
using cloud::ValueMap;

namespace {

enum class From { Client, Salon, Bot };

// Shared by the approved message and the reserved service, so that both agree on name, price and
// length.
const QString kBraidsName = QStringLiteral("Tresses africaines");
constexpr double kBraidsPrice = 400;
constexpr qint64 kBraidsMinutes = 180;

// One message of a thread, its age counted back from the context's now. A request status makes it
// a custom request.
struct Line
{
    Line(From from_, QString text_, qint64 minutesAgo_, QString requestStatus_ = {})
        : from(from_), text(std::move(text_)), minutesAgo(minutesAgo_), requestStatus(std::move(requestStatus_))
    {}

    From from;
    QString text;
    qint64 minutesAgo;
    QString requestStatus; // a custom request's status; empty for an ordinary message
};

// lines must hold at least one message, oldest first: the first gives the creation time, the last
// the preview and its time.
void addConversation(DemoContext &ctx, const Client &client, const QList<Line> &lines)
{
    // Built from both ids, so a client and a salon share a single conversation document.
    const QString id = client.id + QLatin1Char('_') + ctx.salonId;
    const QString path = QStringLiteral("conversations/") + id;
    // Counts the messages since the salon last wrote. Automatic replies count as unread too:
    // client, bot, client gives 3, and a reply from the salon brings it back to 0.
    int unread = 0;
    for (const Line &line : lines)
        unread = line.from == From::Salon ? 0 : unread + 1;
    // An age of 60 * 26 minutes is 26 hours, or 93600 seconds before now.
    auto at = [&ctx](qint64 minutesAgo) { return Timestamp{ctx.now.seconds - minutesAgo * 60, 0}; };
    ctx.set(path,
            {
                {QStringLiteral("clientName"), client.name},
                {QStringLiteral("lastMessage"), lines.last().text},
                {QStringLiteral("lastMessageAt"), at(lines.last().minutesAgo)},
                {QStringLiteral("unreadByOwner"), unread},
                {QStringLiteral("clientId"), client.id},
                {QStringLiteral("salonId"), ctx.salonId},
                {QStringLiteral("salonName"), ctx.salonName},
                {QStringLiteral("ownerId"), ctx.salonId},
                {QStringLiteral("unreadByClient"), 0},
                {QStringLiteral("createdAt"), at(lines.first().minutesAgo)},
                {QStringLiteral("participants"), strings({client.id, ctx.ownerUid})},
            });
    for (const Line &line : lines) {
        ValueMap message{
            {QStringLiteral("senderId"),
             line.from == From::Client    ? client.id
                 : line.from == From::Bot ? QStringLiteral("bot_") + ctx.salonId
                                          : ctx.ownerUid},
            {QStringLiteral("text"), line.text},
            {QStringLiteral("sentAt"), at(line.minutesAgo)},
            {QStringLiteral("type"),
             !line.requestStatus.isEmpty() ? QStringLiteral("custom_request") : QStringLiteral("text")},
        };
        // Requests alone carry a status and the client's phone; a price, a duration and a service
        // name come with an approved one.
        if (!line.requestStatus.isEmpty()) {
            message.insert(QStringLiteral("customRequestStatus"), line.requestStatus);
            message.insert(QStringLiteral("clientPhone"), client.phone);
            if (line.requestStatus == QLatin1String("approved")) {
                // The demo's one accepted request created the braids service.
                message.insert(QStringLiteral("proposedPrice"), kBraidsPrice);
                message.insert(QStringLiteral("proposedDuration"), kBraidsMinutes);
                message.insert(QStringLiteral("proposedServiceName"), kBraidsName);
            }
        }
        ctx.set(path + QStringLiteral("/messages/") + cloud::generateDocumentId(), message);
    }
}

} // namespace

// clients[2] must stay the client whose thread in seedDemoConversations has the approved request,
// or the service would be visible to someone else.
cloud::ValueMap demoClientOnlyService(const DemoContext &ctx)
{
    return ValueMap{
        {QStringLiteral("name"), kBraidsName},
        {QStringLiteral("category"), QStringLiteral("Personnalisé")},
        {QStringLiteral("price"), kBraidsPrice},
        {QStringLiteral("duration"), kBraidsMinutes},
        {QStringLiteral("description"), QString()},
        {QStringLiteral("visibleTo"), strings({ctx.clients[2].id})},
        {QStringLiteral("assignedMembers"), strings({QStringLiteral("Nadia El Amrani")})},
    };
}

// Needs at least five clients, as the highest index is 4. Ages within a list go down, such as 26,
// 25, then 24 hours, which keeps the messages in order.
void seedDemoConversations(DemoContext &ctx)
{
    addConversation(
        ctx, ctx.clients[0],
        {
            {From::Client, QStringLiteral("Bonjour, vous avez de la place samedi après-midi pour un brushing ?"),
             60 * 26},
            {From::Salon, QStringLiteral("Bonjour Meryem, oui, samedi à 15h30 avec Nadia. Ça vous convient ?"),
             60 * 25},
            {From::Client, QStringLiteral("Parfait, merci beaucoup ! À samedi."), 60 * 24},
        });
    addConversation(
        ctx, ctx.clients[1],
        {
            {From::Client,
             QStringLiteral(
                 "Bonjour, je me marie le mois prochain. Je voudrais une coiffure de mariée avec des fleurs naturelles "
                 "et un essai avant le jour J. Est-ce possible, et à quel prix ?"),
             95, QStringLiteral("pending")},
        });
    addConversation(
        ctx, ctx.clients[4],
        {
            {From::Salon,
             QStringLiteral("Bonjour Leila, votre huile d'argan est prête, vous pouvez passer la récupérer au salon."),
             60 * 50},
            {From::Client, QStringLiteral("Super, je passe demain matin. Merci !"), 60 * 48},
            {From::Salon, QStringLiteral("Avec plaisir, à demain !"), 60 * 47},
        });
    addConversation(
        ctx, ctx.clients[2],
        {
            {From::Client, QStringLiteral("Bonjour, est-ce que vous faites des tresses africaines sur cheveux longs ?"),
             60 * 72, QStringLiteral("approved")},
            {From::Salon, QStringLiteral("Oui, avec Nadia. La prestation est disponible dans votre application."),
             60 * 70},
        });
    // The bot's age is one minute less than the question's, so its reply is dated a minute later.
    // The salon's last line clears the three unread messages before it.
    addConversation(
        ctx, ctx.clients[3],
        {
            {From::Client, QStringLiteral("Bonsoir, vous êtes ouverts le dimanche ?"), 60 * 100},
            {From::Bot,
             QStringLiteral("Merci pour votre message ! Le salon est ouvert du lundi au samedi, "
                            "de 9h30 à 20h (18h le samedi)."),
             60 * 100 - 1},
            {From::Client, QStringLiteral("Et une pose d'extensions de cils à domicile, c'est possible ?"), 60 * 99,
             QStringLiteral("rejected")},
            {From::Salon, QStringLiteral("Désolée Salma, nous ne nous déplaçons pas à domicile pour le moment."),
             60 * 98},
        });
}

} // namespace velora_cloud::demo
