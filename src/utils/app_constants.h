#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// One service category offered to a salon; `icon` is a glyph of the Material Icons font.
struct ServiceCategory
{
    QString name;
    QChar icon;

    bool operator==(const ServiceCategory &) const = default;
};

class AppConstants
{
public:
    // "homme": the men's list; "mixte": the women's list then the men's entries it lacks;
    // any other value (compared exactly): the women's list.
    static QList<ServiceCategory> categoriesFor(const QString &salonType);
    static QStringList categoryNamesFor(const QString &salonType);
};
