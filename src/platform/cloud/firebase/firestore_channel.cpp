#include "platform/cloud/firebase/firestore_channel.h"

#include <QHash>
#include <chrono>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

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

// One channel per address (and pace of reconnection) for the whole run, never destroyed.
// gRPC's callback calls may share one completion queue that the destruction of the last
// channel shuts down; a call still finishing on it then aborts the process.
std::shared_ptr<grpc::Channel> openChannel(const FirestoreOptions &options)
{
    static auto *const channels = new QHash<QString, std::shared_ptr<grpc::Channel>>;
    const QString key = QStringLiteral("%1 %2 %3")
                            .arg(options.host)
                            .arg(options.reconnectFirst.count())
                            .arg(options.reconnectLongest.count());
    const auto found = channels->constFind(key);
    if (found != channels->constEnd())
        return *found;
    // The ID token travels with every call: never over plain text beyond this machine.
    auto credentials = isLoopback(options.host) ? grpc::InsecureChannelCredentials()
                                                : grpc::SslCredentials(grpc::SslCredentialsOptions());
    // gRPC's own pace would try to connect again up to two minutes apart, failing every call
    // meanwhile at once, however long the server has been back.
    grpc::ChannelArguments arguments;
    arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, int(options.reconnectFirst.count()));
    arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, int(options.reconnectLongest.count()));
    auto channel = grpc::CreateCustomChannel(options.host.toStdString(), credentials, arguments);
    channels->insert(key, channel);
    return channel;
}

} // namespace

FirestoreChannel::FirestoreChannel(FirestoreOptions options)
    : m_options(std::move(options)), m_names(m_options.projectId, m_options.databaseId),
      m_channel(openChannel(m_options)), m_stub(m_channel), m_connection(m_channel)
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
