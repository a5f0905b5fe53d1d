/*
 * Turns the arguments into a CommandLine, runs the command of that name from a table and maps the
 * outcome to an exit code. Commands report failure only by throwing; main catches by type, prints
 * one message to standard error and returns the code. Faults in parsing are caught apart from
 * those of a command, because no command has run by then and there is no database file to clean
 * up.
 */
#include "command_line.h"
#include "commands.h"
#include "display_text.h"
#include "store.h"
#include "tool_error.h"

#include <platform/auth/auth_error.h>
#include <platform/cloud/cloud_error.h>

#include <QCoreApplication>
#include <cstdio>
#include <functional>

using namespace velora_cloud;

namespace {

void printError(const QString &message)
{
    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // during the call.
    std::fprintf(stderr, "velora-cloud: %s\n", shortenedForDisplay(message).toLocal8Bit().constData());
}

// Names are compared exactly. "help" is answered before the table is searched, and a name found
// nowhere throws with the usage exit code.
int dispatch(const CommandLine &line)
{
    static const QList<std::pair<QString, std::function<void(const CommandLine &)>>> commands = {
        {QStringLiteral("add-owner"), runAddOwner}, {QStringLiteral("add-client"), runAddClient},
        {QStringLiteral("seed-demo"), runSeedDemo}, {QStringLiteral("export"), runExport},
        {QStringLiteral("import"), runImport},      {QStringLiteral("query"), runQuery},
        {QStringLiteral("outbox"), runOutbox},      {QStringLiteral("reset-password"), runResetPassword},
    };
    if (line.command() == QLatin1String("help")) {
        std::printf("%s\n", CommandLine::usage().toLocal8Bit().constData());
        return 0;
    }
    for (const auto &[name, run] : commands) {
        if (name == line.command()) {
            run(line);
            return 0;
        }
    }
    throw ToolError(QStringLiteral("unknown command \"%1\"").arg(line.command()), ToolError::kUsage);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the application, so that its default database file is found.
    QCoreApplication::setOrganizationName(QStringLiteral("Velora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velora Desktop"));

    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program itself, not a part of the command line to parse.
    arguments.removeFirst();
    CommandLine line;
    try {
        line = CommandLine::parse(arguments);
    } catch (const ToolError &error) {
        printError(error.message());
        return error.exitCode();
    }

    // A database file that a failed command created is removed again, while no one else uses it.
    auto failed = [&](const QString &message, int code) {
        // By now the stack of the command is unwound, so a Store local to it has been destroyed
        // before the file is looked at.
        Store::removeCreatedFileIfUnused();
        printError(message);
        return code;
    };
    try {
        return dispatch(line);
    } catch (const ToolError &error) {
        return failed(error.message(), error.exitCode());
    } catch (const cloud::CloudError &error) {
        return failed(error.message(), ToolError::kFailure);
    } catch (const auth::AuthError &error) {
        return failed(QStringLiteral("%1 (%2)").arg(error.message(), error.code()), ToolError::kFailure);
    } catch (const std::exception &error) {
        // The most general handler stands last, as handlers are tried in order and it would
        // otherwise take exceptions meant for a more specific one.
        return failed(QString::fromLocal8Bit(error.what()), ToolError::kFailure);
    }
}
