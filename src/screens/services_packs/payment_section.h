#pragma once

#include "platform/subscription.h"

#include <QList>
#include <QString>
#include <QWidget>

class FormField;
class QLabel;
class QLineEdit;
class QRadioButton;

// The online-payment choice of the service editor. It follows the salon document itself and
// shows only while the salon's card-payment account can take payments (`stripeConnect` with
// `chargesEnabled` true, as the server writes it); otherwise it takes no space.
class PaymentSection : public QWidget
{
    Q_OBJECT
public:
    PaymentSection(const QString &salonId, const QString &mode, const QString &percentage, QWidget *parent = nullptr);

    QString mode() const { return m_mode; }
    QString percentageText() const;
    QLineEdit *percentageField() const { return m_percentage; }

Q_SIGNALS:
    void modeChanged(const QString &mode);
    void percentageEdited(const QString &text);

private:
    void setMode(const QString &mode);
    void setPaymentsEnabled(bool enabled);
    QWidget *modeRow(const QString &mode, const QString &title, const QString &description);

    QString m_mode;
    QList<QRadioButton *> m_radios;
    QList<QLabel *> m_titles;
    QLineEdit *m_percentage;
    FormField *m_percentageField;
    Subscription m_salon;
};
