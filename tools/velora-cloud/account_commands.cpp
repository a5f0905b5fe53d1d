/*
 * Runs the commands that create an owner or a client account, and the one that sets a new
 * password. Each function checks its arguments before it opens the database or asks for a secret,
 * so a mistyped command line ends before either. The two creating commands hand
 * createAccountWithDocuments a function that turns the new uid into the documents belonging to the
 * account. Errors leave as exceptions, and the closing line is printed when the work has
 * succeeded.
 */
#include "command_line.h"
#include "commands.h"
#include "new_account.h"
#include "password_input.h"
#include "salon_settings.h"
#include "store.h"
#include "tool_error.h"

#include <platform/auth/auth_error.h>
#include <platform/auth/embedded/auth_accounts.h>
#include <platform/cloud/path.h>

#include <cstdio>

namespace velora_cloud {

namespace {

// A salon as a new owner finds it: named, everything else at the applications' defaults.
cloud::ValueMap newSalon(const QString &ownerUid, const QString &name, const cloud::Timestamp &createdAt)
{
    using cloud::Value;
    using cloud::ValueList;
    using cloud::ValueMap;
    // Three groups of fields are joined: the salon's own, those salonSettingsFields derives from
    // default settings, and the regional ones. ownerId holds the account's uid, which ties the
    // salon to the profile written beside it under users/.
    return joinedFields({
        ValueMap{
            {QStringLiteral("ownerId"), ownerUid},
            {QStringLiteral("name"), name},
            {QStringLiteral("address"), QString()},
            {QStringLiteral("city"), QString()},
            {QStringLiteral("description"), QString()},
            {QStringLiteral("category"), QString()},
            {QStringLiteral("rating"), 0.0},
            {QStringLiteral("reviewCount"), 0},
            {QStringLiteral("images"), ValueList()},
            {QStringLiteral("logoUrl"), nullptr},
            {QStringLiteral("workingHours"), ValueMap()},
            {QStringLiteral("closedDates"), ValueList()},
            {QStringLiteral("services"), ValueList()},
            {QStringLiteral("serviceCategories"), ValueList()},
            {QStringLiteral("servicePacks"), ValueList()},
            {QStringLiteral("dismissedSetupTasks"), ValueList()},
            {QStringLiteral("latitude"), nullptr},
            {QStringLiteral("longitude"), nullptr},
            {QStringLiteral("createdAt"), createdAt},
            {QStringLiteral("socialLinks"), ValueMap()},
        },
        salonSettingsFields({}),
        ValueMap{
            {QStringLiteral("currency"), "MAD"},
            {QStringLiteral("salonType"), "femme"},
            {QStringLiteral("timezone"), "Africa/Casablanca"},
        },
    });
}

} // namespace

void runAddOwner(const CommandLine &line)
{
    // Must come before positional().first(), which has no element to return when EMAIL is missing.
    line.expectPositional(1, QStringLiteral("EMAIL"));
    line.allowOptions({QStringLiteral("salon")});
    const QString email = line.positional().first();
    // Trimming makes a name of blanks count as empty in the next check; parse refuses only a value
    // without any characters.
    const QString salonName = line.requiredOption(QStringLiteral("salon")).trimmed();
    if (salonName.isEmpty())
        throw ToolError(QStringLiteral("the salon name is empty"), ToolError::kUsage);
    checkEmail(email);
    const QString password = readNewPassword();

    // Opened after the password is read, so an exception from the input leaves the database
    // untouched.
    Store store(databaseFileOf(line), Store::Mode::CreateIfMissing);
    // Chosen before the account exists because the salon's write and the closing message both need
    // the path.
    const QString salonPath = QStringLiteral("salons/") + cloud::generateDocumentId();
    // One instant serves both documents, so profile and salon carry the same creation time.
    const cloud::Timestamp now = cloud::Timestamp::now();
    const QString uid = createAccountWithDocuments(store, email, password, [&](const QString &newUid) {
        return QList<cloud::Write>{
            cloud::makeSetWrite(QStringLiteral("users/") + newUid,
                                userProfile(email, QString(), QStringLiteral("owner"), now)),
            cloud::makeSetWrite(salonPath, newSalon(newUid, salonName, now)),
        };
    });
    // The temporary byte arrays behind qPrintable live until the whole printf call is done.
    std::printf("Created the owner account %s (uid %s) with the salon \"%s\" (%s).\n", qPrintable(email.trimmed()),
                qPrintable(uid), qPrintable(salonName), qPrintable(salonPath));
}

void runAddClient(const CommandLine &line)
{
    line.expectPositional(1, QStringLiteral("EMAIL"));
    // An empty list still lets --db through, since allowOptions exempts it.
    line.allowOptions({});
    const QString email = line.positional().first();
    checkEmail(email);
    const QString password = readNewPassword();

    Store store(databaseFileOf(line), Store::Mode::CreateIfMissing);
    const cloud::Timestamp now = cloud::Timestamp::now();
    const QString uid = createAccountWithDocuments(store, email, password, [&](const QString &newUid) {
        return QList<cloud::Write>{
            cloud::makeSetWrite(QStringLiteral("users/") + newUid,
                                userProfile(email, QString(), QStringLiteral("client"), now)),
        };
    });
    std::printf("Created the client account %s (uid %s).\n", qPrintable(email.trimmed()), qPrintable(uid));
}

void runResetPassword(const CommandLine &line)
{
    line.expectPositional(1, QStringLiteral("EMAIL"));
    line.allowOptions({});
    const QString email = line.positional().first();
    checkEmail(email);
    const Store store(databaseFileOf(line), Store::Mode::MustExist);
    store.refuseDamaged();
    // Both secrets come from standard input: arguments are visible to every user of the computer.
    const QString code = readResetCode();
    // Read second: the usage text promises the code first, and piped input has to follow that
    // order.
    const QString password = readNewPassword();
    try {
        embedded::AuthAccounts(store.sqlite()).confirmPasswordReset(code, password, email);
    } catch (const auth::AuthError &error) {
        if (error.code() == QLatin1String("invalid-action-code"))
            throw ToolError(QStringLiteral("this is not a reset code sent to %1, or it was used already; the outbox "
                                           "command shows the codes sent")
                                .arg(email.trimmed()));
        if (error.code() == QLatin1String("expired-action-code"))
            throw ToolError(QStringLiteral("the reset code has expired: ask for a new one"));
        // Other platform errors pass on unchanged, with their own type and code.
        throw;
    }
    std::printf("The password of %s was changed; its sessions are signed out.\n", qPrintable(email.trimmed()));
}

} // namespace velora_cloud
