/*
 * One unsalted pass without shared state: equal PINs give equal 64-character text.
 */
#include "utils/hash_pin.h"

#include <QCryptographicHash>

QString hashPin(const QString &pin)
{
    return QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Sha256).toHex());
}
