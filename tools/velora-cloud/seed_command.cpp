#include "command_line.h"
#include "commands.h"
#include "demo_seed.h"
#include "new_account.h"
#include "password_input.h"
#include "platform/settings/preferences.h"
#include "platform/sync_wait.h"
#include "store.h"
#include "tool_error.h"

#include <QFile>
#include <cstdio>

namespace velora_cloud {

namespace {

const QString kDefaultEmail = QStringLiteral("demo@velora.app");

// Refuses before the password is asked for when a profile already has this e-mail;
// the account store refuses again, atomically, when the account is created.
void refuseExistingProfile(const QString &file, const QString &email)
{
    if (!QFile::exists(file))
        return;
    const Store store(file, Store::Mode::MustExist);
    cloud::QuerySpec query;
    query.collection = QStringLiteral("users");
    query.filters.append({QStringLiteral("email"), cloud::FilterOp::Equal, email.trimmed()});
    query.limit = 1;
    if (!syncWait(store.backend()->runQuery(query)).isEmpty())
        throw ToolError(QStringLiteral("an account with the e-mail %1 already exists; the demo was not seeded")
                            .arg(email.trimmed()));
}

// The demo salon is French, like the product: the application opens it in French whatever the
// computer's language, unless a language was already chosen in it. Only the demo does this; a
// real installation keeps detecting the computer's language.
void openTheDemoInFrench()
{
    const QString languageKey = QStringLiteral("app_locale");
    settings::Preferences preferences;
    if (!preferences.string(languageKey))
        preferences.setString(languageKey, QStringLiteral("fr"));
}

} // namespace

void runSeedDemo(const CommandLine &line)
{
    line.expectPositional(0, {});
    line.allowOptions({QStringLiteral("email")});
    const QString email = line.option(QStringLiteral("email"), kDefaultEmail);
    checkEmail(email);
    const QString file = databaseFileOf(line);
    refuseExistingProfile(file, email);
    const QString password = readNewPassword();

    Store store(file, Store::Mode::CreateIfMissing);
    QString salonPath;
    qsizetype documents = 0;
    createAccountWithDocuments(store, email, password, [&](const QString &uid) {
        DemoSeed seed = buildDemoSeed(uid, email, cloud::Timestamp::now());
        salonPath = seed.salonPath;
        documents = seed.writes.size();
        return seed.writes;
    });
    openTheDemoInFrench();
    std::printf("The demo salon is ready (%s, %lld documents).\n"
                "Sign in to Velora Desktop with:\n"
                "  e-mail:   %s\n"
                "  password: the password you gave\n",
                qPrintable(salonPath), qlonglong(documents), qPrintable(email.trimmed()));
}

} // namespace velora_cloud
