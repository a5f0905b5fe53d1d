#include "services/version_service.h"

#include "platform/settings/app_version.h"

#include <QStringList>
#include <QTimer>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QString kConfigPath = QStringLiteral("config/app");
const QString kMinimumKey = QStringLiteral("minDesktopVersion");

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

// The first answer wins: the read's, or "no" when the time limit passes first. The read
// itself cannot be cancelled and finishes unheard.
struct Verdict
{
    std::optional<bool> answer;
    std::coroutine_handle<> waiter;
    QTimer timer;

    void settle(bool value)
    {
        if (answer)
            return;
        answer = value;
        timer.stop();
        if (auto resumed = std::exchange(waiter, {}))
            resumed.resume();
    }
};

// Holds a plain pointer: the awaiting frame keeps the verdict alive.
struct VerdictAwaiter
{
    Verdict *verdict;
    bool await_ready() const noexcept { return verdict->answer.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { verdict->waiter = waiter; }
    bool await_resume() const noexcept { return *verdict->answer; }
};

QCoro::Task<bool> readVerdict(cloud::Database database, QString installedVersion)
{
    try {
        const cloud::DocumentReference config = database.doc(kConfigPath);
        const cloud::DocumentSnapshot snapshot = co_await config.get();
        if (!snapshot.exists())
            co_return false;
        const cloud::Value minimum = snapshot.data().value(kMinimumKey);
        if (minimum.isNull())
            co_return false;
        if (minimum.type() != cloud::Value::Type::String)
            co_return false;
        co_return VersionService::isVersionLower(installedVersion, minimum.toString());
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> deliver(cloud::Database database, QString installedVersion, std::shared_ptr<Verdict> verdict)
{
    const bool answer = co_await readVerdict(std::move(database), std::move(installedVersion));
    verdict->settle(answer);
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
    const auto verdict = std::make_shared<Verdict>();
    verdict->timer.setSingleShot(true);
    QObject::connect(&verdict->timer, &QTimer::timeout, [pending = verdict.get()] { pending->settle(false); });
    verdict->timer.start(readLimit);
    deliver(std::move(database), std::move(installedVersion), verdict);
    VerdictAwaiter awaiter{verdict.get()};
    const bool answer = co_await awaiter;
    co_return answer;
}

bool VersionService::isVersionLower(const QString &current, const QString &minimum)
{
    const QList<qint64> currentParts = versionParts(current);
    const QList<qint64> minimumParts = versionParts(minimum);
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
