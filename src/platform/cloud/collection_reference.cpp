/*
 * Names a collection and its documents: the collection is a query whose spec holds only the path,
 * and document references join an identifier to that path.
 */
#include "platform/cloud/collection_reference.h"

#include "platform/cloud/document_reference.h"
#include "platform/cloud/path.h"

namespace cloud {
namespace {

// Takes the collection by value, so the coroutine does not depend on the caller's handle while the
// write is awaited; add() is a plain function that passes a copy.
QCoro::Task<DocumentReference> addDocument(CollectionReference collection, ValueMap data)
{
    checkCollectionPath(collection.path());
    DocumentReference document = collection.doc();
    co_await document.set(std::move(data));
    co_return document;
}

} // namespace

CollectionReference::CollectionReference(std::shared_ptr<Backend> backend, QString path)
    : Query(std::move(backend), QuerySpec{std::move(path), {}, {}, std::nullopt})
{}

QString CollectionReference::id() const
{
    return lastSegment(path());
}

DocumentReference CollectionReference::doc() const
{
    return doc(generateDocumentId());
}

DocumentReference CollectionReference::doc(const QString &id) const
{
    return DocumentReference(m_backend, childPath(path(), id));
}

QCoro::Task<DocumentReference> CollectionReference::add(ValueMap data) const
{
    return addDocument(*this, std::move(data));
}

} // namespace cloud
