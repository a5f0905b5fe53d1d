#pragma once

#include "models/salon_model.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ServicePicker;
class WriteGuard;

namespace state {
class Container;
}

// The content of the add-member dialog: name, role, a manager's six-digit PIN and the services
// the member performs. "Ajouter" adds the member and closes the dialog; a blank name or a PIN
// of another length adds nothing.
class AddMemberForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPinLength = 6;

    AddMemberForm(state::Container &container, SalonModel salon, QWidget *parent = nullptr);

private:
    QCoro::Task<> add();
    QString role() const;
    void showRole();

    state::Container &m_container;
    SalonModel m_salon;
    QLineEdit *m_name;
    QComboBox *m_role;
    QWidget *m_pinRow;
    QLineEdit *m_pin;
    QLabel *m_pinCounter;
    ServicePicker *m_services;
    QPushButton *m_addButton;
    WriteGuard *m_guard;
};
