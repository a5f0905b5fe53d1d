#pragma once

#include <QFunctionPointer>

// Opens a module built beside the program (or in the build's module folder, for the tools and
// tests that run from elsewhere in the build tree) and returns its entry point. The module stays
// loaded for the rest of the run. Throws std::runtime_error when neither place has it.
QFunctionPointer openModuleEntry(const char *module, const char *entry);
