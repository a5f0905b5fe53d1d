#pragma once

#include "platform/settings/deployment_settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

// The embedded backend's deployment on `databaseFile`, read back from the settings file it is
// written to in `folder`, as the application reads its own.
inline settings::DeploymentSettings embeddedDeployment(const QString &folder, const QString &databaseFile)
{
    const QString settingsFile = QDir(folder).filePath(QString::fromLatin1(settings::DeploymentSettings::kFileName));
    QFile json(settingsFile);
    if (!json.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + settingsFile.toStdString());
    json.write(QJsonDocument(QJsonObject{{QStringLiteral("backend"), QStringLiteral("embedded")},
                                         {QStringLiteral("databaseFile"), databaseFile}})
                   .toJson());
    json.close();
    return settings::DeploymentSettings::loadFile(settingsFile);
}
