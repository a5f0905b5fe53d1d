#pragma once

// Helpers of the admin tool's end-to-end tests: run the built tool, read what the file holds.

#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/sync_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <optional>

namespace tool_harness {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// What the file holds, read through the backend the application uses.
class Opened
{
public:
    explicit Opened(const QString &file)
        : m_sqlite(embedded::SqliteDatabase::open(file)), m_backend(embedded::EmbeddedBackend::create(m_sqlite))
    {}

    std::optional<cloud::DocumentData> get(const QString &path) { return syncWait(m_backend->getDocument(path)); }

    QList<cloud::DocumentData> where(const QString &collection, const QString &field, const cloud::Value &value)
    {
        cloud::QuerySpec query;
        query.collection = collection;
        if (!field.isEmpty())
            query.filters.append({field, cloud::FilterOp::Equal, value});
        return syncWait(m_backend->runQuery(query));
    }

    QList<cloud::DocumentData> all(const QString &collection) { return where(collection, {}, {}); }

    const std::shared_ptr<embedded::SqliteDatabase> &sqlite() const { return m_sqlite; }

private:
    std::shared_ptr<embedded::SqliteDatabase> m_sqlite;
    std::shared_ptr<embedded::EmbeddedBackend> m_backend;
};

inline QByteArray documentsJson(const QByteArray &documents)
{
    return "{\"documents\": [" + documents + "]}";
}

inline QStringList namesOf(const QByteArray &json)
{
    QStringList names;
    const QJsonArray documents = QJsonDocument::fromJson(json).object().value(QStringLiteral("documents")).toArray();
    for (const QJsonValue &document : documents)
        names.append(document.toObject().value(QStringLiteral("name")).toString());
    return names;
}

// Runs the built tool (its path in VELORA_CLOUD) with input on its standard input. HOME,
// XDG_DATA_HOME and XDG_CONFIG_HOME point into dir: the default database and the application's
// preferences are never the real ones of whoever runs the tests.
inline Run runTool(const QTemporaryDir &dir, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("VELORA_CLOUD"), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    Run result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace tool_harness

using namespace tool_harness;
