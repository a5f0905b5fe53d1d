#pragma once

#include <QString>

// Adds to a salon the data a real one grows: 60-character client, member, service and product
// names, a 300-character address, a 2,000-character chat message holding a 200-character link,
// 12-digit totals, 30 members, a service of 20 option steps and a delivered order of 8 lines.
void addLongSalonData(const QString &salonId, const QString &ownerUid);

// A text of exactly `length` characters that starts with `start`.
QString longText(const QString &start, int length);
