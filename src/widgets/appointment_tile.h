#pragma once

#include "models/appointment_model.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// One appointment as a row: time, client, service and phone, member, price with its payment
// badge, status. Looks the client's phone up once when the appointment carries none.
class AppointmentTile : public QWidget
{
    Q_OBJECT
public:
    // `currency` is the salon's: prices and deposits are written in it. Without `onTap` the
    // row does not react to clicks.
    AppointmentTile(AppointmentModel appointment, QString currency, std::function<void()> onTap = {},
                    QWidget *parent = nullptr);

    const AppointmentModel &appointment() const { return m_appointment; }
    // Shows the changed appointment in `currency`; the phone found for the first one stays,
    // and no new lookup is made.
    void setAppointment(AppointmentModel appointment, QString currency);
    // The phone on the second line; empty while none is known.
    QString phone() const { return m_phone; }

    static QString statusLabel(const QString &status);
    static QColor statusColor(const QString &status);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> loadPhone();
    void refresh();
    // The service and phone line, and the name read out for the row.
    void refreshDetails();

    AppointmentModel m_appointment;
    QString m_currency;
    std::function<void()> m_onTap;
    QString m_phone;
    QLabel *m_time;
    QLabel *m_client;
    QLabel *m_details;
    QLabel *m_member;
    QLabel *m_price;
    QLabel *m_badge;
    QLabel *m_status;
};
