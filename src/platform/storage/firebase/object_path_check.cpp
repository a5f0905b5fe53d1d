/*
 * Checks the spelling of an object path, throwing at the first broken rule and returning normally
 * when there is none.
 */
#include "platform/storage/firebase/object_path_check.h"

#include "platform/storage/storage_error.h"

#include <QStringList>

namespace firebase {

void checkObjectPath(const QString &objectPath)
{
    // Always throws, so no check needs a return after it.
    auto refuse = [&](const QString &why) {
        throw storage::StorageError(QStringLiteral("invalid-argument"),
                                    QStringLiteral("Invalid object path \"%1\": %2").arg(objectPath, why));
    };
    if (objectPath.isEmpty())
        refuse(QStringLiteral("empty"));
    for (const QChar c : objectPath) {
        if (c == QChar(u'\0') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            refuse(QStringLiteral("forbidden character"));
    }
    // split() keeps empty parts, so "/a", "a//b" and "a/" are all refused.
    for (const QString &segment : objectPath.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            refuse(QStringLiteral("empty, \".\" or \"..\" segment"));
    }
}

} // namespace firebase
