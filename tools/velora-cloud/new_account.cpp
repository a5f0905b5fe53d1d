/*
 * Holds the steps of making an account: checking the address, building the profile, and storing
 * account and documents together. A caller builds its writes in the documentsFor callback, because
 * the uid they depend on exists only once the account has been created.
 */
#include "new_account.h"

#include "platform/sync_wait.h"
#include "store.h"
#include "tool_error.h"

#include <platform/auth/auth_error.h>
#include <platform/auth/embedded/auth_accounts.h>
#include <platform/cloud/embedded/sqlite_database.h>

#include <QRegularExpression>

namespace velora_cloud {

QString createAccountWithDocuments(Store &store, const QString &email, const QString &password,
                                   const std::function<QList<cloud::Write>(const QString &uid)> &documentsFor)
{
    embedded::AuthAccounts accounts(store.sqlite());
    try {
        // The account goes in first and yields the uid, then the documents are committed. syncWait
        // finishes that commit inside the lambda, so the transaction does not end before the
        // documents are written.
        return store.sqlite()->transaction([&] {
            const QString uid = accounts.createAccount(email, password);
            syncWait(store.backend()->commit(documentsFor(uid)));
            return uid;
        });
    } catch (const auth::AuthError &error) {
        // Only this error is reworded, to name the address; others pass on unchanged.
        if (error.code() == QLatin1String("email-already-in-use"))
            throw ToolError(QStringLiteral("an account with the e-mail %1 already exists").arg(email.trimmed()));
        throw;
    }
}

void checkEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!pattern.match(email.trimmed()).hasMatch())
        throw ToolError(QStringLiteral("\"%1\" is not an e-mail address").arg(email));
}

cloud::ValueMap userProfile(const QString &email, const QString &fullName, const QString &userType,
                            const cloud::Timestamp &createdAt)
{
    // Phone and city are present from the start, though empty.
    return {
        {QStringLiteral("email"), email.trimmed()}, {QStringLiteral("fullName"), fullName},
        {QStringLiteral("phone"), QString()},       {QStringLiteral("city"), QString()},
        {QStringLiteral("userType"), userType},     {QStringLiteral("notificationsEnabled"), true},
        {QStringLiteral("createdAt"), createdAt},
    };
}

} // namespace velora_cloud
