#pragma once

#include "services/geocoder.h"

#include <QString>
#include <QWidget>

#include <optional>

class BusyButton;
class QLabel;
class QLineEdit;

// What the card-payment page shows while the salon has no position: the salon's address in
// four fields, looked up with the address search service and written into the salon with
// the position found. The page replaces the form once the salon comes back with it.
class LocationGate : public QWidget
{
    Q_OBJECT
public:
    explicit LocationGate(QString salonId, QWidget *parent = nullptr);
    LocationGate(QString salonId, Geocoder geocoder, QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }
    std::optional<QString> errorText() const { return m_error; }

private:
    QWidget *field(QLineEdit *edit, const QString &objectName, const QString &label, const QString &hint);
    void save();
    void setError(std::optional<QString> text);
    void setSaving(bool saving);

    QString m_salonId;
    Geocoder m_geocoder;
    QLineEdit *m_countryCtrl;
    QLineEdit *m_streetCtrl;
    QLineEdit *m_cityCtrl;
    QLineEdit *m_postalCodeCtrl;
    QLabel *m_errorLabel;
    BusyButton *m_saveButton;
    bool m_saving = false;
    std::optional<QString> m_error;
};
