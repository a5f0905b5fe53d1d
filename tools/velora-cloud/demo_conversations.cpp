#include "demo_conversations.h"

#include "demo_context.h"

#include <platform/cloud/path.h>

namespace velora_cloud::demo {

using cloud::Timestamp;
using cloud::ValueMap;

namespace {

struct Line
{
    bool fromClient;
    QString text;
    qint64 minutesAgo;
    bool customRequest = false;
};

void addConversation(DemoContext &ctx, const Client &client, const QList<Line> &lines)
{
    const QString id = client.id + QLatin1Char('_') + ctx.salonId;
    const QString path = QStringLiteral("conversations/") + id;
    int unread = 0;
    for (const Line &line : lines)
        unread = line.fromClient ? unread + 1 : 0;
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
                {QStringLiteral("ownerId"), ctx.ownerUid},
                {QStringLiteral("unreadByClient"), 0},
                {QStringLiteral("createdAt"), at(lines.first().minutesAgo)},
                {QStringLiteral("participants"), strings({client.id, ctx.ownerUid})},
            });
    for (const Line &line : lines) {
        ValueMap message{
            {QStringLiteral("senderId"), line.fromClient ? client.id : ctx.ownerUid},
            {QStringLiteral("text"), line.text},
            {QStringLiteral("sentAt"), at(line.minutesAgo)},
            {QStringLiteral("type"), line.customRequest ? QStringLiteral("custom_request") : QStringLiteral("text")},
        };
        if (line.customRequest) {
            message.insert(QStringLiteral("customRequestStatus"), QStringLiteral("pending"));
            message.insert(QStringLiteral("clientPhone"), client.phone);
        }
        ctx.set(path + QStringLiteral("/messages/") + cloud::generateDocumentId(), message);
    }
}

} // namespace

void seedDemoConversations(DemoContext &ctx)
{
    addConversation(
        ctx, ctx.clients[0],
        {
            {true, QStringLiteral("Bonjour, vous avez de la place samedi après-midi pour un brushing ?"), 60 * 26},
            {false, QStringLiteral("Bonjour Meryem, oui, samedi à 15h30 avec Nadia. Ça vous convient ?"), 60 * 25},
            {true, QStringLiteral("Parfait, merci beaucoup ! À samedi."), 60 * 24},
        });
    addConversation(
        ctx, ctx.clients[1],
        {
            {true,
             QStringLiteral(
                 "Bonjour, je me marie le mois prochain. Je voudrais une coiffure de mariée avec des fleurs naturelles "
                 "et un essai avant le jour J. Est-ce possible, et à quel prix ?"),
             95, true},
        });
    addConversation(
        ctx, ctx.clients[4],
        {
            {false,
             QStringLiteral("Bonjour Leila, votre huile d'argan est prête, vous pouvez passer la récupérer au salon."),
             60 * 50},
            {true, QStringLiteral("Super, je passe demain matin. Merci !"), 60 * 48},
            {false, QStringLiteral("Avec plaisir, à demain !"), 60 * 47},
        });
}

} // namespace velora_cloud::demo
