#pragma once

#include "models/appointment_model.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

// One appointment as a row of a list view: time, client, service and phone, member, price with
// its payment badge, status. Painted, so that a long list costs only the rows in view. The
// model gives each row its appointment, the phone found for it and the salon's currency.
class AppointmentTile : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role { AppointmentRole = Qt::UserRole + 1, PhoneRole, CurrencyRole };

    // Room for the price over its badge, 10 above and below.
    static constexpr int kHeight = 60;
    // Between two rows of a list.
    static constexpr int kGap = 8;

    // What a row shows; a member or a badge only when it has one.
    struct Texts
    {
        QString time;
        QString client;
        QString details; // the service, and the phone once known
        std::optional<QString> member;
        QString price;
        QString badge;
        QString status;
    };
    // Where each part goes in a row of that size, left to right: mirrored when painted right to
    // left. Time, price, badge and status always get their whole width; the client and service
    // take the free width, which a member's chip shares when there is too little.
    struct Parts
    {
        QRect time;
        QRect client;
        QRect details;
        QRect member; // empty without a member
        QRect price;
        QRect badge; // empty without a badge
        QRect status;
    };

    explicit AppointmentTile(QObject *parent = nullptr);

    // `currency` is the salon's: prices and deposits are written in it.
    static Texts textsOf(const AppointmentModel &appointment, const QString &phone, const QString &currency);
    static Parts partsOf(const Texts &texts, const QRect &row);
    static QString statusLabel(const QString &status);
    static QColor statusColor(const QString &status);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
