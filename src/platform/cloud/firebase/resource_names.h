#pragma once

#include <QString>

namespace firebase {

// The resource names of one database: "projects/{p}/databases/{d}" and the documents in it.
class ResourceNames
{
public:
    explicit ResourceNames(QString projectId, QString databaseId = QStringLiteral("(default)"));

    QString database() const { return m_database; }
    QString documentsRoot() const { return m_documents; }
    QString documentName(const QString &path) const;
    // The parent a query of collectionPath names: the root or the document above it.
    QString queryParent(const QString &collectionPath) const;
    // "salons/abc" from a document name of this database; a name of another database keeps
    // what follows its "/documents/".
    QString pathOf(const QString &name) const;

private:
    QString m_database;
    QString m_documents;
};

} // namespace firebase
