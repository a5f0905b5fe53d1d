/*
 * Turns the texts typed in a form into a PromotionModel, or into a refusal with its message.
 * publish reads the fields in a fixed order and returns at the first one that fails, so one
 * refusal is reported at a time. It changes neither the draft nor any stored data; the caller does
 * what it wants with the promotion it gets back. The two static parsers return nullopt for text
 * they can't read, and publish decides what that means for the field.
 */
#include "screens/promotions/promotion_draft.h"

#include "services/app_localizations.h"
#include "utils/number_input.h"

#include <QTime>

// "09:30" gives 9 * 60 + 30 = 570, and "9" alone gives 540. A part after the second adds nothing
// to the sum but must still parse, or the whole hour is refused.
std::optional<qint64> PromotionDraft::minutesOf(const QString &hour)
{
    const QStringList parts = hour.split(QLatin1Char(':'));
    qint64 minutes = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<qint64> part = parseSignedWholeNumber(parts.at(i), input_limits::kMaxQuantity);
        if (!part)
            return std::nullopt;
        if (i == 0)
            minutes += *part * 60;
        else if (i == 1)
            minutes += *part;
    }
    return minutes;
}

std::optional<double> PromotionDraft::decimal(const QString &text)
{
    return parseDecimal(text, input_limits::kMaxAmount, DecimalMark::PointOrComma);
}

PromotionDraft::Outcome PromotionDraft::publish(const QString &salonId, const cloud::Timestamp &now) const
{
    const bool isCode = type == QLatin1String("code");
    const bool isConditional = type == QLatin1String("conditional");
    PromotionModel promotion;
    promotion.salonId = salonId;
    promotion.type = type;
    if (isCode) {
        // The code is compared and stored without outer blanks and in capitals, so " ete10 "
        // becomes "ETE10". It also serves as the title, and a title typed earlier is ignored for
        // this type.
        const QString typed = code.trimmed().toUpper();
        if (typed.isEmpty())
            return {std::nullopt,
                    translate("promotions_error_code_required", QStringLiteral("Veuillez saisir un code promo."))};
        promotion.title = typed;
        promotion.promoCode = typed;
    } else {
        promotion.title = title.trimmed();
        if (promotion.title.isEmpty())
            return {std::nullopt,
                    translate("promotions_error_title_required",
                              QStringLiteral("Veuillez saisir un titre pour la promotion."))};
    }
    const std::optional<double> percentage = decimal(percent);
    // The empty result is tested first because the two comparisons dereference it. 100 passes and
    // 0 doesn't.
    if (!percentage || *percentage <= 0 || *percentage > 100)
        return {std::nullopt,
                translate("promotions_error_percent_invalid",
                          QStringLiteral("Le pourcentage doit être un nombre entre 1 et 100."))};
    promotion.discountPercent = *percentage;
    promotion.description = description.trimmed();

    if (isConditional) {
        if (!minAmount.trimmed().isEmpty())
            promotion.minAmount = decimal(minAmount);
        if (!days.isEmpty())
            promotion.validDays = days;
        const QString start = startHour.trimmed();
        const QString end = endHour.trimmed();
        if (!start.isEmpty())
            promotion.validHoursStart = start;
        if (!end.isEmpty())
            promotion.validHoursEnd = end;
        // The hours can only be compared when both are given. "09:30" and "18:00" compare as 570
        // and 1080; equal hours are refused, and so is a span past midnight such as "22:00" to
        // "02:00".
        if (!start.isEmpty() && !end.isEmpty()) {
            const std::optional<qint64> from = minutesOf(start);
            const std::optional<qint64> to = minutesOf(end);
            if (!from || !to)
                return {};
            if (*to <= *from)
                return {std::nullopt,
                        translate("promo_hours_invalid",
                                  QStringLiteral("L'heure de fin doit être après l'heure de début."))};
        }
    }
    // Left unset, the list of services stays as PromotionModel creates it. That is the case for a
    // code, for the choice of all services and for an empty selection.
    if (!isCode && !allServices && !services.isEmpty())
        promotion.applicableServiceNames = services;
    // The draft holds a bare day, so the expiry is the instant at which that day begins in the
    // local time zone.
    if (expiry)
        promotion.expiresAt = cloud::Timestamp::fromDateTime(QDateTime(*expiry, QTime(0, 0), Qt::LocalTime));
    promotion.isActive = true;
    promotion.createdAt = now;
    promotion.isAiGenerated = false;
    return {promotion, QString()};
}
