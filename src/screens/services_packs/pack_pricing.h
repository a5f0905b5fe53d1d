#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QStringList>

// The figures of a pack: the sum of its services' prices and the discount it gives.
class PackPricing
{
public:
    // round((1 - price / original) x 100), halves away from zero, when original > 0; else 0.
    static int discountPercent(double price, double original);
    // The sum, over the selected names, of the price of the first service of that name (`name`,
    // else `title`); a name without service, or a service without price, adds 0.
    static double originalPrice(const QStringList &selected, const QList<cloud::ValueMap> &services);
    // The distinct non-empty trimmed categories of every service, in ascending order.
    static QStringList filterCategories(const QList<cloud::ValueMap> &services);
};
