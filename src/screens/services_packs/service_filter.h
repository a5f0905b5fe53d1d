#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The services tab's filter: every ordinary service, one category of them, or only the
// services made for particular clients.
struct ServiceFilter
{
    std::optional<QString> category;
    bool customOnly = false;

    bool showsAll() const { return !category && !customOnly; }

    // One pill per distinct non-empty category of the ordinary services, in order of first appearance.
    static QStringList categoryPills(const QList<cloud::ValueMap> &services);
    static bool hasClientOnly(const QList<cloud::ValueMap> &services);

    // The positions in services of the entries the filter lists, in stored order.
    QList<qsizetype> listed(const QList<cloud::ValueMap> &services) const;
};
