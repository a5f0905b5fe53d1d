#pragma once

#include <QString>

class AppLocalizations;

// The text shown for a reason code of a limited account, and for a code of what the account
// still lacks: the translation of the code's key when the table has one (a text equal to its
// key counts as missing), else the French text of the code, else the code itself.
QString translateDisabledReason(const QString &code, const AppLocalizations *table);
QString translateRequirement(const QString &code, const AppLocalizations *table);
