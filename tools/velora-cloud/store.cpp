#include "store.h"

#include "command_line.h"
#include "platform/sync_wait.h"
#include "tool_error.h"

#include <platform/cloud/embedded/embedded_backend.h>
#include <platform/cloud/embedded/sqlite_database.h>
#include <platform/settings/deployment_settings.h>

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace velora_cloud {

QString databaseFileOf(const CommandLine &line)
{
    if (line.has(QStringLiteral("db")))
        return line.option(QStringLiteral("db"));
    try {
        return settings::DeploymentSettings::load().databaseFile();
    } catch (const std::runtime_error &error) {
        throw ToolError(QString::fromLocal8Bit(error.what()));
    }
}

Store::Store(const QString &file, Mode mode) : m_file(file)
{
    const QFileInfo info(file);
    if (mode == Mode::MustExist && !info.exists())
        throw ToolError(QStringLiteral("no database at %1").arg(file));
    if (info.exists() && !info.isFile())
        throw ToolError(QStringLiteral("%1 is not a file").arg(file));
    if (mode == Mode::CreateIfMissing && !info.exists() && !QDir().mkpath(info.absolutePath()))
        throw ToolError(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    m_sqlite = embedded::SqliteDatabase::open(file);
    m_backend = embedded::EmbeddedBackend::create(m_sqlite);
}

Store::~Store() = default;

QList<cloud::DocumentData> Store::allDocuments() const
{
    QStringList paths;
    auto statement = m_sqlite->prepare("SELECT path FROM documents ORDER BY path");
    while (statement.step())
        paths.append(statement.text(0));
    QList<cloud::DocumentData> documents;
    for (const QString &path : std::as_const(paths)) {
        if (auto document = syncWait(m_backend->getDocument(path)))
            documents.append(std::move(*document));
    }
    return documents;
}

} // namespace velora_cloud
