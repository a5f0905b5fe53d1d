/*
 * Turns an order's status, payment and delivery fields into the buttons, texts, colour and icon of
 * its card. The functions hold no state and compare the stored words exactly, so a status not
 * known here offers no action, shows as it is written and is grey.
 */
#include "screens/boutique/order_actions.h"

#include "services/app_localizations.h"

namespace order_actions {

namespace {

constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kGrey = 0xFF9E9E9E;

} // namespace

QList<Action> offered(const OrderModel &order)
{
    const bool paid = order.paymentStatus == QStringLiteral("paid");
    if (order.status == QLatin1String("pending")) {
        // Cancel is offered on every pending order. An unpaid one to be paid by card has nothing
        // else; an unpaid one with another method adds Confirm; one paid by card adds HandOver
        // without Confirm.
        QList<Action> actions{Action::Cancel};
        if (order.paymentMethod != QLatin1String("card"))
            actions.append(Action::Confirm);
        if (paid)
            actions.append(Action::HandOver);
        return actions;
    }
    if (order.status == QLatin1String("confirmed"))
        return {Action::HandOver};
    // A delivered order can be returned only when it was sent out; one collected at the salon has
    // no action left.
    if (order.status == QLatin1String("delivered") && order.deliveryMethod == QLatin1String("delivery"))
        return {Action::Return};
    return {};
}

QString statusText(const QString &status)
{
    if (status == QLatin1String("pending"))
        return QStringLiteral("En attente");
    if (status == QLatin1String("confirmed"))
        return QStringLiteral("Confirmée");
    if (status == QLatin1String("delivered"))
        return QStringLiteral("Livrée");
    if (status == QLatin1String("cancelled"))
        return QStringLiteral("Annulée");
    return status;
}

QColor statusColor(const QString &status)
{
    if (status == QLatin1String("pending"))
        return QColor::fromRgba(kOrange);
    if (status == QLatin1String("confirmed"))
        return QColor::fromRgba(kBlue);
    if (status == QLatin1String("delivered"))
        return QColor::fromRgba(kGreen);
    if (status == QLatin1String("cancelled"))
        return QColor::fromRgba(kRed);
    return QColor::fromRgba(kGrey);
}

QString handOverText(const OrderModel &order)
{
    // Any method other than "pickup" reads as delivered, while deliveryIcon() shows the shop for
    // any method other than "delivery".
    if (order.deliveryMethod == QLatin1String("pickup"))
        return translate("boutique_mark_picked_up", QStringLiteral("Marquer récupérée"));
    return translate("boutique_mark_delivered", QStringLiteral("Marquer livrée"));
}

QString deliveryIcon(const OrderModel &order)
{
    return order.deliveryMethod == QLatin1String("delivery") ? QStringLiteral("local_shipping")
                                                             : QStringLiteral("storefront");
}

} // namespace order_actions
