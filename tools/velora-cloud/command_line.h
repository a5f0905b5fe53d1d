#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace velora_cloud {

// The parsed arguments: a command, its positional arguments and its --options.
// Throws ToolError(usage) on an unknown command or option, or a missing option value.
class CommandLine
{
public:
    static CommandLine parse(const QStringList &arguments);
    static QString usage();

    QString command() const { return m_command; }
    const QStringList &positional() const { return m_positional; }
    bool has(const QString &option) const { return m_options.contains(option); }
    QString option(const QString &name, const QString &fallback = {}) const { return m_options.value(name, fallback); }

    // Throws ToolError(usage) unless the command got exactly count positional arguments.
    void expectPositional(qsizetype count, const QString &what) const;
    // Throws ToolError(usage) when an option outside allowed was given.
    void allowOptions(const QStringList &allowed) const;
    QString requiredOption(const QString &name) const;

private:
    QString m_command;
    QStringList m_positional;
    QHash<QString, QString> m_options;
};

} // namespace velora_cloud
