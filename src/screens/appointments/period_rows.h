#pragma once

#include "models/appointment_model.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

// The appointments of a period read whole, newest first, as a search needs them: the id, the
// time, the status and the lower-cased client and service names. A year of a large salon is
// held while the page lives, so nothing else is kept (a row on show is read again by its id),
// and the names and ids lie end to end in two texts, so that a key reads a few megabytes in
// order rather than a year of scattered strings.
class PeriodRows
{
public:
    // Each one older than those before it.
    void append(const AppointmentModel &appointment);
    qsizetype size() const { return qsizetype(m_rows.size()); }

    QString id(qsizetype row) const;
    const cloud::Timestamp &dateTime(qsizetype row) const { return m_rows[size_t(row)].dateTime; }
    // The first row older than `bound`.
    qsizetype firstBefore(const cloud::Timestamp &bound) const;

    // The rows from `from` on whose client name or service name contains `lowered` (not empty),
    // in order. A status filter of "upcoming", "completed" or "cancelled" keeps that status
    // alone; any other keeps every status.
    QList<qsizetype> matching(QStringView lowered, const QString &statusFilter, qsizetype from) const;

private:
    struct Row
    {
        cloud::Timestamp dateTime;
        qsizetype clientEnd; // in m_names; the service name follows it
        qsizetype serviceEnd;
        qsizetype idEnd; // in m_ids
        quint8 status;
    };
    static quint8 statusCode(const QString &status);
    qsizetype namesStart(qsizetype row) const { return row > 0 ? m_rows[size_t(row) - 1].serviceEnd : 0; }

    std::vector<Row> m_rows;
    QString m_names;
    QString m_ids;
};
