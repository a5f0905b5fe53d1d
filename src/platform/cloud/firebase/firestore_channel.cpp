#include "platform/cloud/firebase/firestore_channel.h"

#include <QHash>
#include <chrono>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

namespace firebase {
namespace {

constexpr auto kCallDeadline = std::chrono::seconds(60);

bool isLoopback(const QString &hostAndPort)
{
    QString host = hostAndPort;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !host.endsWith(QLatin1Char(']')))
        host.truncate(colon);
    host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return host == QLatin1String("localhost") || host == QLatin1String("::1") || host.startsWith(QLatin1String("127."));
}

// One channel per address for the whole run, never destroyed. gRPC's callback calls may share
// one completion queue that the destruction of the last channel shuts down; a call still
// finishing on it then aborts the process.
std::shared_ptr<grpc::Channel> openChannel(const QString &host)
{
    static auto *const channels = new QHash<QString, std::shared_ptr<grpc::Channel>>;
    const auto found = channels->constFind(host);
    if (found != channels->constEnd())
        return *found;
    // The ID token travels with every call: never over plain text beyond this machine.
    auto credentials =
        isLoopback(host) ? grpc::InsecureChannelCredentials() : grpc::SslCredentials(grpc::SslCredentialsOptions());
    auto channel = grpc::CreateChannel(host.toStdString(), credentials);
    channels->insert(host, channel);
    return channel;
}

} // namespace

FirestoreChannel::FirestoreChannel(FirestoreOptions options)
    : m_options(std::move(options)), m_names(m_options.projectId, m_options.databaseId),
      m_channel(openChannel(m_options.host)), m_stub(m_channel)
{}

QCoro::Task<QString> FirestoreChannel::idToken() const
{
    const auto supplier = m_options.idToken;
    if (!supplier)
        co_return QString();
    const QString token = co_await supplier();
    co_return token;
}

void FirestoreChannel::prepare(grpc::ClientContext &context, const QString &token, bool withDeadline) const
{
    context.AddMetadata("google-cloud-resource-prefix", m_names.database().toStdString());
    if (!token.isEmpty())
        context.AddMetadata("authorization", "Bearer " + token.toStdString());
    if (withDeadline)
        context.set_deadline(std::chrono::system_clock::now() + kCallDeadline);
}

QString FirestoreChannel::methodPath(const char *method)
{
    return QStringLiteral("/google.firestore.v1.Firestore/") + QLatin1String(method);
}

} // namespace firebase
