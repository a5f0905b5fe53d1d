#pragma once

#include <QString>

// `value` written with `decimals` digits after a point and no grouping, the last digit rounded
// halves away from zero by the exact decimal expansion of the double (0.125 gives 0.13 where
// printf gives 0.12). A negative value keeps its minus sign, so -0.3 with no decimal is "-0".
QString fixedHalfAwayFromZero(double value, int decimals);
