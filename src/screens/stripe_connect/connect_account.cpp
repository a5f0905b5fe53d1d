/*
 * Reads the `stripeConnect` map of a salon document into a plain struct and derives the account's
 * status from it. Parsing tests the stored kind of each field before reading it, so one malformed
 * field falls back to its default and the others are still read. The status is computed from the
 * parsed fields on each call, never stored.
 */
#include "screens/stripe_connect/connect_account.h"

namespace {

// An empty string is still a present value; nullopt stands for a missing string alone.
std::optional<QString> optionalText(const cloud::ValueMap &map, const QString &key)
{
    const cloud::Value value = map.value(key);
    if (value.type() != cloud::Value::Type::String)
        return std::nullopt;
    return value.toString();
}

bool isTrue(const cloud::ValueMap &map, const QString &key)
{
    const cloud::Value value = map.value(key);
    return value.type() == cloud::Value::Type::Boolean && value.toBool();
}

// Each element by its text: strings as they are, numbers and booleans written out.
QString elementText(const cloud::Value &value)
{
    switch (value.type()) {
    case cloud::Value::Type::String: return value.toString();
    case cloud::Value::Type::Integer: return QString::number(value.toInteger());
    case cloud::Value::Type::Double: return QString::number(value.toDouble());
    case cloud::Value::Type::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case cloud::Value::Type::Null: return QStringLiteral("null");
    // Any other kind gives an empty text, which the caller still appends, so the list keeps the
    // server's length.
    default: return QString();
    }
}

} // namespace

ConnectAccount ConnectAccount::fromSalonDocument(const cloud::ValueMap &salon)
{
    ConnectAccount account;
    const cloud::Value connect = salon.value(QStringLiteral("stripeConnect"));
    // Without the map the defaults stand, and status() then gives NotConnected.
    if (connect.type() != cloud::Value::Type::Map)
        return account;
    const cloud::ValueMap &map = connect.toMap();
    account.accountId = optionalText(map, QStringLiteral("accountId"));
    account.chargesEnabled = isTrue(map, QStringLiteral("chargesEnabled"));
    account.payoutsEnabled = isTrue(map, QStringLiteral("payoutsEnabled"));
    account.disabledReason = optionalText(map, QStringLiteral("disabledReason"));
    const cloud::Value due = map.value(QStringLiteral("requirementsCurrentlyDue"));
    if (due.type() == cloud::Value::Type::Array) {
        for (const cloud::Value &code : due.toList())
            account.requirementsCurrentlyDue.append(elementText(code));
    }
    return account;
}

ConnectAccount::Status ConnectAccount::status() const
{
    if (!accountId)
        return Status::NotConnected;
    // Both flags are needed: charges enabled with payouts still off gives Pending.
    return chargesEnabled && payoutsEnabled ? Status::Active : Status::Pending;
}

double depositValue(const cloud::ValueMap &salon, const QString &key)
{
    const cloud::Value value = salon.value(key);
    return value.isNumber() ? value.toDouble() : 0.0;
}
