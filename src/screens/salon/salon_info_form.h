#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class WriteGuard;
struct SalonModel;

// The body of the salon's information dialog: name, address and city, prefilled, and
// "Enregistrer", which hands the trimmed texts to `save` and closes the dialog once stored.
class SalonInfoForm : public QWidget
{
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(QString name, QString address, QString city)>;

    SalonInfoForm(const SalonModel &salon, Save save, QWidget *parent = nullptr);

private:
    QCoro::Task<void> submit();

    Save m_save;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_city;
    QPushButton *m_saveButton;
    WriteGuard *m_guard;
};
