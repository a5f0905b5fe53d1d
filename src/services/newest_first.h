#pragma once

#include "models/appointment_model.h"

#include <QList>

// Newest first, equal times in the list's order. The times are ordered apart from the records,
// which are then moved into place along the permutation's cycles: a year of a salon holds many
// large records, and neither a second list of them nor a sort's buffer is made.
void sortNewestFirst(QList<AppointmentModel> &list);
