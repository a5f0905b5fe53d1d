#pragma once

#include <QString>
#include <QUrl>

// The click-to-chat link of a client's phone: the deployment's base address followed by the
// phone's digits alone, in their order (a leading 0 or a missing country code stays).
QUrl whatsappChatUrl(const QString &phone);
// Opens it in the external browser or application; whether it could is not reported.
void openWhatsappChat(const QString &phone);
