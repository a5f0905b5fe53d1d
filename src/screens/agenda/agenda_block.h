#pragma once

#include "models/appointment_model.h"

#include <QColor>
#include <QWidget>

// One appointment in its member's column: the time range, the client and the service on a
// tinted card with a coloured leading edge. No status and no price.
class AgendaBlock : public QWidget
{
    Q_OBJECT
public:
    AgendaBlock(const AppointmentModel &appointment, const QColor &color, QWidget *parent = nullptr);

    void setAppointment(const AppointmentModel &appointment, const QColor &color);
    const AppointmentModel &appointment() const { return m_appointment; }
    QString timeText() const { return m_timeText; }
    QString clientText() const;

Q_SIGNALS:
    void activated(const AppointmentModel &appointment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshTexts();

    AppointmentModel m_appointment;
    QColor m_color;
    QString m_timeText;
};
