#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// What a search looks in, for each appointment of a period read whole: its client name and
// its service name, lower-cased, kept end to end in one text so that a key reads a few
// megabytes in order rather than a year of scattered strings.
class PeriodSearchText
{
public:
    // The next appointment's texts; a client without a name has the empty one.
    void append(const QString &clientName, const QString &serviceName);
    qsizetype size() const { return m_ends.size(); }

    // Whether containing() can look for `lowered`: not empty, and without the character that
    // ends each text.
    static bool canLookFor(QStringView lowered);
    // The appointments from `from` on whose client name or service name contains `lowered`,
    // in order.
    QList<qsizetype> containing(QStringView lowered, qsizetype from) const;

private:
    QString m_text; // each appointment's client, a separator, its service, a separator
    QList<qsizetype> m_ends; // where each appointment's texts end
};
