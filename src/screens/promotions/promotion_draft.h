#pragma once

#include "models/promotion_model.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the owner has entered in the "Nouvelle promotion" dialog, and the promotion it publishes.
struct PromotionDraft
{
    QString type = QStringLiteral("percent"); // "percent", "conditional" or "code"
    QString title;
    QString description;
    QString percent;
    QString code;
    QString minAmount;
    QString startHour;
    QString endHour;
    std::optional<QDate> expiry;
    bool allServices = true;
    QStringList services; // in the order they were chosen
    QStringList days; // day names as shown, in the order they were chosen

    // Either the promotion to add, or the refusal to show (an empty refusal: an hour that is not
    // made of whole numbers, refused without a message).
    struct Outcome
    {
        std::optional<PromotionModel> promotion;
        QString error;
    };

    Outcome publish(const QString &salonId, const cloud::Timestamp &now) const;

    // "9", "09:30": minutes from midnight; nothing when a part is not a whole number.
    static std::optional<qint64> minutesOf(const QString &hour);
    // A decimal number with "," or "." as its point; nothing for other text, a group of thousands
    // and a number beyond any amount.
    static std::optional<double> decimal(const QString &text);
};
