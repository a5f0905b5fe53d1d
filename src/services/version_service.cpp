/*
 * Reads the lowest allowed version from the cloud and tells whether the installed one is below it.
 * The overload without arguments gathers the installed version and the default database, then
 * awaits the other, which reads the document under a time limit and hands both texts to the
 * comparison. Parse errors travel as exceptions and end as false in the coroutines, so a failure
 * forces no update.
 */
#include "services/version_service.h"

#include "platform/cloud/time_limit.h"
#include "platform/settings/app_version.h"

#include <QStringList>
#include <stdexcept>

namespace {

const QString kConfigPath = QStringLiteral("config/app");
const QString kMinimumKey = QStringLiteral("minDesktopVersion");

// Empty parts are kept by the split and fail to parse: an empty text, 1..2 and 1.2.3-beta all
// throw instead of giving a partial list.
QList<qint64> versionParts(const QString &version)
{
    QList<qint64> parts;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 number = part.toLongLong(&ok, 10);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("Not a version number: %1").arg(version).toStdString());
        parts.append(number);
    }
    return parts;
}

} // namespace

QCoro::Task<bool> VersionService::needsForceUpdate()
{
    try {
        const QString installed = settings::AppVersion::installed();
        const cloud::Database database = cloud::Database::instance();
        const bool answer = co_await needsForceUpdate(database, installed);
        co_return answer;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> VersionService::needsForceUpdate(cloud::Database database, QString installedVersion,
                                                   std::chrono::milliseconds readLimit)
{
    try {
        const cloud::DocumentReference config = database.doc(kConfigPath);
        QCoro::Task<cloud::DocumentSnapshot> read = cloud::withTimeLimit<cloud::DocumentSnapshot>(
            [config](std::stop_token stop) { return config.get(std::move(stop)); }, readLimit,
            QStringLiteral("The read of the lowest allowed version took too long"));
        const cloud::DocumentSnapshot snapshot = co_await read;
        if (!snapshot.exists())
            co_return false;
        const cloud::Value minimum = snapshot.data().value(kMinimumKey);
        // A minimum stored as a number is not converted to text; it gives false.
        if (minimum.type() != cloud::Value::Type::String)
            co_return false;
        co_return isVersionLower(installedVersion, minimum.toString());
    } catch (...) {
        co_return false;
    }
}

bool VersionService::isVersionLower(const QString &current, const QString &minimum)
{
    // Both texts are parsed in full first, so a bad fourth part throws although only three are
    // compared.
    const QList<qint64> currentParts = versionParts(current);
    const QList<qint64> minimumParts = versionParts(minimum);
    // The first differing part decides, as a number: 1.10.0 against 1.9.5 ends at index 1 with
    // false, since 10 > 9. 2 against 2.0.1 ends at index 2 with true, since the missing part
    // counts as 0.
    for (int index = 0; index < 3; ++index) {
        const qint64 a = index < currentParts.size() ? currentParts[index] : 0;
        const qint64 b = index < minimumParts.size() ? minimumParts[index] : 0;
        if (a < b)
            return true;
        if (a > b)
            return false;
    }
    return false;
}
