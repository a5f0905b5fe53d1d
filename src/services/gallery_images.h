#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QStringList>

// The pictures of the gallery choices in services' option steps: files in the cloud storage,
// made by the mobile application and named by their download addresses. A picture is deleted
// only once the write that stops naming it has succeeded, so a failed or abandoned edit never
// leaves an entry naming a deleted picture.
class GalleryImages
{
public:
    // The addresses of the gallery choices of steps: for each item its `url`, then its
    // `thumbnailUrl`; missing and empty ones left out.
    static QStringList inSteps(const cloud::ValueList &steps);
    // Those of a service entry's `options`.
    static QStringList ofService(const cloud::ValueMap &entry);
    // The addresses named by the entries of `before` that no entry of `after` names.
    static QStringList released(const QList<cloud::ValueMap> &before, const QList<cloud::ValueMap> &after);

    // Starts deleting each address from the storage; nobody waits for it and failures are
    // ignored: a picture left behind costs space, never data.
    static void remove(const QStringList &urls);
};
