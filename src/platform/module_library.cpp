/*
 * Looks for a module in the program's own folder first, then in the build's module folder, and
 * returns the first entry point that resolves.
 */
#include "platform/module_library.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>
#include <stdexcept>

QFunctionPointer openModuleEntry(const char *module, const char *entry)
{
    QStringList tried;
    for (const QString &folder : {QCoreApplication::applicationDirPath(), QStringLiteral(VELORA_MODULE_DIR)}) {
        QLibrary library(folder + QLatin1Char('/') + QLatin1String(module));
        // QLibrary does not unload in its destructor, so the returned pointer outlives this local
        // object.
        if (library.load()) {
            if (const QFunctionPointer function = library.resolve(entry))
                return function;
        }
        tried << library.errorString();
    }
    throw std::runtime_error(QStringLiteral("The module %1 could not be opened: %2")
                                 .arg(QLatin1String(module), tried.join(QStringLiteral("; ")))
                                 .toStdString());
}
