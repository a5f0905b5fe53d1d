#include "screens/services_packs/pack_pricing.h"

#include "models/embedded_entry.h"

#include <algorithm>
#include <cmath>

int PackPricing::discountPercent(double price, double original)
{
    if (!(original > 0))
        return 0;
    const double discount = std::round((1.0 - price / original) * 100.0);
    if (!std::isfinite(discount))
        return 0;
    return int(std::clamp(discount, -1e9, 100.0));
}

double PackPricing::originalPrice(const QStringList &selected, const QList<cloud::ValueMap> &services)
{
    double total = 0;
    for (const QString &name : selected) {
        const auto service = std::find_if(services.begin(), services.end(), [&name](const cloud::ValueMap &entry) {
            return EmbeddedEntry(entry).serviceName() == name;
        });
        if (service != services.end())
            total += EmbeddedEntry(*service).number(QStringLiteral("price")).value_or(0.0);
    }
    return total;
}

QStringList PackPricing::filterCategories(const QList<cloud::ValueMap> &services)
{
    QStringList categories;
    for (const cloud::ValueMap &entry : services) {
        const QString category = EmbeddedEntry(entry).text(QStringLiteral("category"), QString()).trimmed();
        if (!category.isEmpty() && !categories.contains(category))
            categories.append(category);
    }
    std::sort(categories.begin(), categories.end());
    return categories;
}
