/*
 * Formats a stored deposit for an input field; NaN and infinity also take the fallback.
 */
#include "screens/stripe_connect/deposit_text.h"

#include "utils/fixed_point.h"

#include <cmath>

QString depositFieldText(double stored, const QString &fallback)
{
    if (!(stored > 0) || !std::isfinite(stored))
        return fallback;
    return fixedHalfAwayFromZero(stored, 0);
}
