#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>
#include <optional>

// Reads of one entry of the salon's embedded lists (a service, a pack, an option step, a
// choice). The entries are kept as stored, so a key may hold anything: a value of another type
// than expected reads as absent, and the entry goes back unchanged when the list is written.
class EmbeddedEntry
{
public:
    explicit EmbeddedEntry(const cloud::ValueMap &entry) : m_entry(entry) {}

    // The value of key, or nullptr when it is missing or null.
    const cloud::Value *present(const QString &key) const;
    std::optional<QString> text(const QString &key) const;
    QString text(const QString &key, const QString &fallback) const;
    // An integer or a real.
    std::optional<double> number(const QString &key) const;
    // Exactly true.
    bool isTrue(const QString &key) const;
    // The text elements of a list; other elements are skipped.
    QStringList texts(const QString &key) const;
    // The elements of a list; empty when the key holds no list.
    cloud::ValueList list(const QString &key) const;

    // A service's name for the lookups by name: `name`, else `title`, else the empty text.
    QString serviceName() const;
    // A service made for the clients in `visibleTo` only (the key present and not null).
    bool isClientOnly() const;

    const cloud::ValueMap &map() const { return m_entry; }

private:
    cloud::ValueMap m_entry;
};
