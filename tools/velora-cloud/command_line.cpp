/*
 * Turns the program's arguments into a command, positional arguments and named options, and checks
 * them in two stages. parse knows just which commands and options exist; the command functions
 * then call expectPositional, allowOptions and requiredOption to say what they accept. Failures
 * are thrown as usage errors that carry the complete usage text.
 */
#include "command_line.h"

#include "tool_error.h"

namespace velora_cloud {

namespace {

// parse refuses a command that is not listed here. The usage text is written by hand, so a new
// command needs an entry in both.
const QStringList kCommands = {
    QStringLiteral("add-owner"), QStringLiteral("add-client"),     QStringLiteral("seed-demo"),
    QStringLiteral("export"),    QStringLiteral("import"),         QStringLiteral("query"),
    QStringLiteral("outbox"),    QStringLiteral("reset-password"), QStringLiteral("help")};
// Options that take a value; help is handled apart because it takes none.
const QStringList kValueOptions = {QStringLiteral("db"), QStringLiteral("email"), QStringLiteral("salon"),
                                   QStringLiteral("json")};

ToolError usageError(const QString &what)
{
    return ToolError(what + QStringLiteral("\n") + CommandLine::usage(), ToolError::kUsage);
}

} // namespace

QString CommandLine::usage()
{
    return QStringLiteral(
        "usage: velora-cloud [--db FILE] COMMAND ...\n"
        "  add-owner EMAIL --salon NAME   create an owner account with its profile and salon\n"
        "  add-client EMAIL               create a client account with its profile\n"
        "  seed-demo [--email EMAIL]      create a demo salon to explore (owner demo@velora.app)\n"
        "  export [--json FILE]           write every document as JSON (to standard output by default)\n"
        "  import --json FILE             write the documents of an export, all or none\n"
        "  query --json FILE              run a structuredQuery and print the documents found\n"
        "  outbox                         show the e-mails and codes the local services sent (for a day)\n"
        "  reset-password EMAIL           set a new password with the code of a reset e-mail (see outbox)\n"
        "Passwords are read from standard input (one line), or asked for without echo on a terminal;\n"
        "reset-password reads the code first, then the password.\n"
        "--db defaults to the application's own database file.");
}

// Options may stand before or after the command. The first argument without a leading "--" becomes
// the command, unless --help has already set it.
CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument.startsWith(QLatin1String("--"))) {
            QString name = argument.mid(2);
            QString value;
            bool hasValue = false;
            // Splits at the first equals sign, so --db=a=b gives the name db and the value a=b.
            if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
                hasValue = true;
            }
            // Replaces a command already read, so "export --help" ends as help; a word after
            // --help becomes a positional argument.
            if (name == QLatin1String("help")) {
                line.m_command = QStringLiteral("help");
                continue;
            }
            if (!kValueOptions.contains(name))
                throw usageError(QStringLiteral("unknown option --%1").arg(name));
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    throw usageError(QStringLiteral("option --%1 needs a value").arg(name));
                // Takes the next argument whatever it looks like, even one starting with dashes,
                // and moves i past it so that the loop does not read it again.
                value = arguments[++i];
            }
            if (line.m_options.contains(name))
                throw usageError(QStringLiteral("option --%1 given twice").arg(name));
            // Reached by --db= as well as by an empty argument, such as an unset shell variable in
            // quotes.
            if (value.isEmpty())
                throw usageError(QStringLiteral("option --%1 needs a non-empty value").arg(name));
            line.m_options.insert(name, value);
        } else if (line.m_command.isEmpty()) {
            if (!kCommands.contains(argument))
                throw usageError(QStringLiteral("unknown command \"%1\"").arg(argument));
            line.m_command = argument;
        } else {
            line.m_positional.append(argument);
        }
    }
    if (line.m_command.isEmpty())
        throw usageError(QStringLiteral("no command given"));
    return line;
}

void CommandLine::expectPositional(qsizetype count, const QString &what) const
{
    if (m_positional.size() < count)
        throw usageError(QStringLiteral("%1: missing %2").arg(m_command, what));
    // With count 1 and the arguments a b, index 1 names b, the first one too many.
    if (m_positional.size() > count)
        throw usageError(QStringLiteral("%1: unexpected argument \"%2\"").arg(m_command, m_positional[count]));
}

void CommandLine::allowOptions(const QStringList &allowed) const
{
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        // --db is accepted whatever the list says, so callers need not name it.
        if (it.key() != QLatin1String("db") && !allowed.contains(it.key()))
            throw usageError(QStringLiteral("%1 takes no option --%2").arg(m_command, it.key()));
    }
}

QString CommandLine::requiredOption(const QString &name) const
{
    if (!m_options.contains(name))
        throw usageError(QStringLiteral("%1 needs --%2").arg(m_command, name));
    return m_options.value(name);
}

} // namespace velora_cloud
