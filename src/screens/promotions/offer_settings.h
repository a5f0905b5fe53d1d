#pragma once

#include "platform/cloud/value.h"

#include <QCoro/QCoroTask>
#include <QString>

// What the three offer cards share: reading their stored settings and the call that asks the
// server to bring the smart promotions up to date.
class OfferSettings
{
public:
    // A stored number as a whole number (a real cut toward zero); the fallback when the key is
    // absent or holds no finite number.
    static qint64 wholeNumber(const cloud::ValueMap &settings, const QString &key, qint64 fallback);
    // The review reward's percentage typed in its dialog: a whole number limited to 1 ... 100,
    // 10 when the text is not one.
    static qint64 reviewPercent(const QString &text);
    // Calls `syncAiPromosNow` with no data; its answer is not read and its failures are ignored.
    static QCoro::Task<void> syncSmartPromotions();
};
