/*
 * Decides which stored services the services tab lists and which category pills it offers.
 * Client-only entries are kept out of the pills and of the category lists, and are listed through
 * customOnly alone. Results are positions in the unfiltered list, so a card can still point at its
 * entry there.
 */
#include "screens/services_packs/service_filter.h"

#include "models/embedded_entry.h"

QStringList ServiceFilter::categoryPills(const QList<cloud::ValueMap> &services)
{
    QStringList pills;
    for (const cloud::ValueMap &service : services) {
        const EmbeddedEntry entry(service);
        const QString category = entry.text(QStringLiteral("category"), QString());
        if (!entry.isClientOnly() && !category.isEmpty() && !pills.contains(category))
            pills.append(category);
    }
    return pills;
}

bool ServiceFilter::hasClientOnly(const QList<cloud::ValueMap> &services)
{
    return std::any_of(services.begin(), services.end(),
                       [](const cloud::ValueMap &service) { return EmbeddedEntry(service).isClientOnly(); });
}

QList<qsizetype> ServiceFilter::listed(const QList<cloud::ValueMap> &services) const
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < services.size(); ++i) {
        const EmbeddedEntry entry(services.at(i));
        bool shown = false;
        // customOnly wins over category; with neither set, each ordinary service passes.
        if (customOnly)
            shown = entry.isClientOnly();
        else if (!entry.isClientOnly())
            shown = !category || entry.text(QStringLiteral("category")) == *category;
        if (shown)
            positions.append(i);
    }
    return positions;
}
