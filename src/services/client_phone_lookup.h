#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Reads a client's phone from the client's profile and hands it to `found`, unless `context` is
// gone by then. A failed read or an empty phone hands nothing over: the row only goes without it.
void lookUpClientPhone(QObject *context, const QString &clientId, std::function<void(const QString &)> found);
