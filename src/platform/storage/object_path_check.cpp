/*
 * Holds the path rules that both storage backends apply before using an object path; the embedded
 * one also calls refuseObjectPath() for conflicts it finds on disk.
 */
#include "platform/storage/object_path_check.h"

#include "platform/cloud/cloud_error.h"
#include "platform/storage/storage_error.h"

#include <QStringList>

namespace storage {

// Never returns normally; callers rely on this to stop.
void refuseObjectPath(const QString &objectPath, const QString &why)
{
    throw StorageError(QStringLiteral("invalid-argument"),
                       QStringLiteral("Invalid object path %1: %2").arg(cloud::quoted(objectPath), why));
}

void checkObjectPath(const QString &objectPath)
{
    if (objectPath.isEmpty())
        refuseObjectPath(objectPath, QStringLiteral("empty"));
    for (const QChar c : objectPath) {
        if (c == QChar(u'\0') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            refuseObjectPath(objectPath, QStringLiteral("forbidden character"));
    }
    // Only whole segments count: "a/../b" is refused, "a/..b" passes.
    for (const QString &segment : objectPath.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            refuseObjectPath(objectPath, QStringLiteral("empty, \".\" or \"..\" segment"));
    }
}

} // namespace storage
