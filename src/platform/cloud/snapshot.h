#pragma once

#include "platform/cloud/document_data.h"

#include <QList>

namespace cloud {

// One document as read, present or not.
class DocumentSnapshot
{
public:
    DocumentSnapshot() = default;
    DocumentSnapshot(QString path, std::optional<DocumentData> data);
    explicit DocumentSnapshot(DocumentData data);

    QString id() const;
    QString path() const { return m_path; }
    bool exists() const { return m_exists; }
    const ValueMap &data() const { return m_data.fields; }
    // The value at a dotted field path; a null Value when absent. A malformed path throws
    // CloudError(invalid-argument).
    Value get(const QString &fieldPath) const;
    bool contains(const QString &fieldPath) const;
    Timestamp createTime() const { return m_data.createTime; }
    Timestamp updateTime() const { return m_data.updateTime; }

private:
    QString m_path;
    bool m_exists = false;
    DocumentData m_data;
};

// The documents of one query result, in query order.
class QuerySnapshot
{
public:
    QuerySnapshot() = default;
    explicit QuerySnapshot(QList<DocumentSnapshot> docs) : m_docs(std::move(docs)) {}

    const QList<DocumentSnapshot> &docs() const { return m_docs; }
    qsizetype size() const { return m_docs.size(); }
    bool isEmpty() const { return m_docs.isEmpty(); }

private:
    QList<DocumentSnapshot> m_docs;
};

} // namespace cloud
