#pragma once

#include <platform/cloud/write.h>

#include <QList>
#include <QString>
#include <functional>

namespace velora_cloud {

class Store;

// Creates an account and, in the same SQLite transaction, the documents that go with it:
// documentsFor(uid) gives their writes. Either everything is there afterwards or nothing.
// Throws AuthError ("email-already-in-use", "invalid-email", ...) or CloudError.
QString createAccountWithDocuments(Store &store, const QString &email, const QString &password,
                                   const std::function<QList<cloud::Write>(const QString &uid)> &documentsFor);

// Throws ToolError unless email looks like an e-mail address, before a password is asked for.
void checkEmail(const QString &email);

// The users/{uid} profile the applications read at sign-in.
cloud::ValueMap userProfile(const QString &email, const QString &fullName, const QString &userType,
                            const cloud::Timestamp &createdAt);

} // namespace velora_cloud
