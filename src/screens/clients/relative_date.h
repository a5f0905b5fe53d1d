#pragma once

#include "platform/cloud/timestamp.h"

#include <QDateTime>
#include <QString>

// How long ago a visit was, in whole periods of 24 hours before `now` (calendar days play no
// part): "Aujourd'hui", "Hier", "Il y a n jours" up to 6, "Il y a n sem." up to 29 days, then
// the visit's local date as dd/MM/yyyy. A date a day or more ahead shows its date too.
QString relativeDateText(const cloud::Timestamp &date, const QDateTime &now);
