/*
 * Builds a chat link from a phone's digits and hands it to the launcher.
 */
#include "screens/clients/whatsapp_chat.h"

#include "platform/settings/deployment_settings.h"
#include "platform/settings/url_launcher.h"

QUrl whatsappChatUrl(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        // Spaces, signs and other scripts' digits drop out: "+212 6-12" becomes "212612".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return QUrl(settings::DeploymentSettings::current().clickToChatHost() + digits);
}

void openWhatsappChat(const QString &phone)
{
    settings::UrlLauncher::open(whatsappChatUrl(phone));
}
