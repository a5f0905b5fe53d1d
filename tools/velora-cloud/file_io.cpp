/*
 * Reads and writes whole byte arrays for the commands and turns each failed step into a ToolError.
 */
#include "file_io.h"

#include "tool_error.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace velora_cloud {

QByteArray readWholeFile(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("cannot read %1: %2").arg(file, input.errorString()));
    QByteArray data = input.readAll();
    // readAll returns what it has got even when reading fails midway, so only the error state
    // tells a partial result from a complete one.
    if (input.error() != QFileDevice::NoError)
        throw ToolError(QStringLiteral("cannot read %1: %2").arg(file, input.errorString()));
    return data;
}

void writeOutput(const QString &file, const QByteArray &data)
{
    if (file.isEmpty()) {
        // The flush belongs to the check: a full disk may show only when the buffer is written
        // out.
        if (std::fwrite(data.constData(), 1, size_t(data.size()), stdout) != size_t(data.size())
            || std::fflush(stdout) != 0)
            throw ToolError(QStringLiteral("cannot write to standard output"));
        return;
    }
    QSaveFile output(file);
    // On failure the target keeps its former content, since only commit replaces it.
    if (!output.open(QIODevice::WriteOnly) || output.write(data) != data.size() || !output.commit())
        throw ToolError(QStringLiteral("cannot write %1: %2").arg(file, output.errorString()));
}

} // namespace velora_cloud
