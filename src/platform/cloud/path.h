#pragma once

#include <QString>
#include <QStringList>

namespace cloud {

// Paths alternate collection and document identifiers: "appointments" is a collection,
// "appointments/abc" a document, "appointments/abc/private" a sub-collection.
bool isDocumentPath(const QString &path);
bool isCollectionPath(const QString &path);
// Throws CloudError(invalid-argument) unless path is a well-formed document (or collection) path.
void checkDocumentPath(const QString &path);
void checkCollectionPath(const QString &path);
QString lastSegment(const QString &path);
QString parentPath(const QString &path); // "" for a top-level collection
QString childPath(const QString &parent, const QString &child);
// A new 20-character identifier of letters and digits from a cryptographic source.
QString generateDocumentId();

} // namespace cloud
