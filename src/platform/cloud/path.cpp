/*
 * Classifies, takes apart and joins slash-separated paths, and makes new document identifiers.
 * Both path tests rest on one segment counter: an even count above zero is a document, an odd one
 * a collection, and 0 stands for malformed and fails both. The helpers that split and join work on
 * the text alone and validate nothing.
 */
#include "platform/cloud/path.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/document_limits.h"

#include <QRandomGenerator>

namespace cloud {
namespace {

// The number of segments of a well-formed path, 0 otherwise. Stops at the first segment too
// long to be an identifier, so that an oversized one costs neither a copy nor a full scan.
qsizetype segmentCount(const QString &path)
{
    if (path.isEmpty())
        return 0;
    qsizetype count = 0;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < path.size() && path[end] != QLatin1Char('/')) {
            // Tested before end moves on, so a segment of exactly kMaxNameBytes UTF-16 units
            // leaves the loop normally and one more unit ends the scan.
            if (end - start >= limits::kMaxNameBytes)
                return 0;
            ++end;
        }
        // A doubled or trailing slash reaches this check as an empty segment.
        if (!isValidIdentifier(QStringView(path).sliced(start, end - start)))
            return 0;
        ++count;
        if (end == path.size())
            return count;
        start = end + 1;
    }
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
        throw CloudError(ErrorCode::InvalidArgument, QStringLiteral("Invalid document path: %1").arg(quoted(path)));
}

void checkCollectionPath(const QString &path)
{
    if (!isCollectionPath(path))
        throw CloudError(ErrorCode::InvalidArgument, QStringLiteral("Invalid collection path: %1").arg(quoted(path)));
}

QString lastSegment(const QString &path)
{
    // Without a slash lastIndexOf() gives -1, so the whole path is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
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
        // The cut-off is 256 - 8 = 248, four full rounds of 62. Bytes 248 to 255 are drawn again;
        // keeping them would favour the first eight characters.
        const quint32 byte = random->generate() & 0xFF;
        if (byte < usable)
            id += QLatin1Char(alphabet[byte % 62]);
    }
    return id;
}

} // namespace cloud
