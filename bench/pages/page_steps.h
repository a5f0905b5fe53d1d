#pragma once

#include <QString>

// One measured run, in a process of its own: the application on the store file, signed in with
// the given account, then every step once. Prints one line a step ("@step", its name, the
// milliseconds from the click or key to the last painted frame, the longest gap of a 5 ms timer
// meanwhile, the resident megabytes after it). Returns the process's exit status.
int runSteps(int &argc, char **argv, const QString &databaseFile, const QString &email, const QString &password);
