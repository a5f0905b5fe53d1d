#pragma once

#include "platform/clock.h"
#include "platform/functions/functions_backend.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace embedded {

class Outbox;
class SqliteDatabase;

// The callable functions of the embedded backend, run in the application itself.
// The WhatsApp codes are only ever stored as salted SHA-256 digests; the code itself
// goes to the local outbox, which stands in for the WhatsApp message.
class LocalFunctions : public functions::FunctionsBackend, public std::enable_shared_from_this<LocalFunctions>
{
public:
    static constexpr int kCodeValidityMinutes = 10;
    static constexpr int kMaxVerifyAttempts = 5;

    // clock defaults to the computer's clock.
    static std::shared_ptr<LocalFunctions> create(std::shared_ptr<SqliteDatabase> database, NowFunction clock = {});
    ~LocalFunctions() override;

    QCoro::Task<QVariantMap> call(QString name, QVariantMap data) override;

private:
    LocalFunctions(std::shared_ptr<SqliteDatabase> database, NowFunction clock);

    QVariantMap dispatch(const QString &name, const QVariantMap &data);
    QVariantMap requestWhatsappOtp(const QVariantMap &data);
    QVariantMap verifyWhatsappOtp(const QVariantMap &data);

    std::shared_ptr<SqliteDatabase> m_database;
    std::unique_ptr<Outbox> m_outbox;
    NowFunction m_clock;
};

} // namespace embedded
