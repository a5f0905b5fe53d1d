/*
 * Builds the full resource names of one database and turns them back into short paths, using two
 * prefixes fixed at construction.
 */
#include "platform/cloud/firebase/resource_names.h"

#include "platform/cloud/path.h"

namespace firebase {

// m_documents is derived from m_database, so m_database must stay declared first in the class.
ResourceNames::ResourceNames(QString projectId, QString databaseId)
    : m_database(QStringLiteral("projects/%1/databases/%2").arg(projectId, databaseId)),
      m_documents(m_database + QStringLiteral("/documents"))
{}

QString ResourceNames::documentName(const QString &path) const
{
    return m_documents + QLatin1Char('/') + path;
}

QString ResourceNames::queryParent(const QString &collectionPath) const
{
    const QString parent = cloud::parentPath(collectionPath);
    return parent.isEmpty() ? m_documents : documentName(parent);
}

QString ResourceNames::pathOf(const QString &name) const
{
    if (name.startsWith(m_documents + QLatin1Char('/')))
        return name.mid(m_documents.size() + 1);
    const qsizetype marker = name.indexOf(QLatin1String("/documents/"));
    // 11 is the length of "/documents/"; a name without that marker comes back unchanged.
    return marker < 0 ? name : name.mid(marker + 11);
}

} // namespace firebase
