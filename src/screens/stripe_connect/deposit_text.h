#pragma once

#include <QString>

// A stored deposit value as the cards show it: a whole number, halves away from zero, or
// `fallback` when the value is not above 0.
QString depositFieldText(double stored, const QString &fallback = QString());
