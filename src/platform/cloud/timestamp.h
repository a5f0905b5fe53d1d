#pragma once

#include <QDateTime>
#include <QString>
#include <compare>
#include <optional>

namespace cloud {

// A point in time with nanosecond resolution, as the document database stores it.
// QDateTime keeps only milliseconds, so conversions happen at the edges.
struct Timestamp
{
    qint64 seconds = 0; // since 1970-01-01T00:00:00Z
    qint32 nanos = 0; // 0 .. 999'999'999

    static Timestamp now();
    static Timestamp fromMicros(qint64 micros);
    static Timestamp fromMillis(qint64 millis);
    static Timestamp fromDateTime(const QDateTime &dateTime);
    // Parses RFC 3339 ("2026-12-15T09:30:00.123456Z", offsets allowed); nullopt when malformed.
    static std::optional<Timestamp> fromRfc3339(const QString &text);

    qint64 toMicros() const;
    qint64 toMillis() const;
    QDateTime toDateTime() const; // in UTC
    QString toRfc3339() const; // UTC, "Z", fractional digits only as many as needed (0, 3, 6 or 9)

    auto operator<=>(const Timestamp &) const = default;
};

} // namespace cloud
