#pragma once

#include <QByteArray>
#include <QString>

namespace velora_cloud {

// The whole content of file; throws ToolError naming the file and the reason.
QByteArray readWholeFile(const QString &file);
// Writes data to file whole or not at all (a temporary file renamed at the end);
// an empty file name means standard output.
void writeOutput(const QString &file, const QByteArray &data);

} // namespace velora_cloud
