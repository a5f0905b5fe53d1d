#include "platform/cloud/path.h"

#include "platform/cloud/cloud_error.h"

#include <QRandomGenerator>

namespace cloud {
namespace {

// The database's rules for an identifier: not empty, not "." or "..", not of the reserved
// "__name__" form, at most 1500 bytes of UTF-8.
bool isValidSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
        return false;
    if (segment.size() >= 4 && segment.startsWith(QLatin1String("__")) && segment.endsWith(QLatin1String("__")))
        return false;
    return segment.toUtf8().size() <= 1500;
}

qsizetype segmentCount(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (!isValidSegment(segment))
            return 0;
    }
    return segments.size();
}

} // namespace

bool isDocumentPath(const QString &path)
{
    const qsizetype count = segmentCount(path);
    return count > 0 && count % 2 == 0;
}

bool isCollectionPath(const QString &path)
{
    return segmentCount(path) % 2 == 1;
}

void checkDocumentPath(const QString &path)
{
    if (!isDocumentPath(path))
        throw CloudError(ErrorCode::InvalidArgument, QStringLiteral("Invalid document path: \"%1\"").arg(path));
}

void checkCollectionPath(const QString &path)
{
    if (!isCollectionPath(path))
        throw CloudError(ErrorCode::InvalidArgument, QStringLiteral("Invalid collection path: \"%1\"").arg(path));
}

QString lastSegment(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString childPath(const QString &parent, const QString &child)
{
    return parent.isEmpty() ? child : parent + QLatin1Char('/') + child;
}

QString generateDocumentId()
{
    static const QLatin1String alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    // Rejection sampling keeps every character equally likely.
    constexpr quint32 usable = 256 - 256 % 62;
    QString id;
    id.reserve(20);
    QRandomGenerator *random = QRandomGenerator::system();
    while (id.size() < 20) {
        const quint32 byte = random->generate() & 0xFF;
        if (byte < usable)
            id += QLatin1Char(alphabet[byte % 62]);
    }
    return id;
}

} // namespace cloud
