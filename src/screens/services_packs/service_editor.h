#pragma once

#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "screens/services_packs/service_form.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

class FormField;
class OptionStepsEditor;
class PaymentSection;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class WriteGuard;

namespace state {
class Container;
}
namespace ui {
class FlowLayout;
class ToggleSwitch;
} // namespace ui

// The dialog that adds a service to the salon's list or edits one entry of it: name, price,
// duration, category, online payment, option steps and the members who perform it.
class ServiceEditor : public QWidget
{
    Q_OBJECT
public:
    // entry and position: the entry being edited and its place in salon.services; nothing and -1
    // add a service. team: the salon's members as they are now.
    ServiceEditor(state::Container &container, SalonModel salon, std::optional<cloud::ValueMap> entry,
                  qsizetype position, QList<TeamMemberModel> team, QWidget *parent = nullptr);

    // Opens the editor over the window of context; nobody waits for it.
    static void open(QWidget *context, state::Container &container, SalonModel salon,
                     std::optional<cloud::ValueMap> entry, qsizetype position, QList<TeamMemberModel> team);

    const ServiceForm &form() const { return m_form; }

private:
    bool isEditing() const { return m_position >= 0; }
    void setOptionsOn(bool on);
    QCoro::Task<void> save();
    QCoro::Task<void> remove();

    state::Container &m_container;
    SalonModel m_salon;
    qsizetype m_position;
    ServiceForm m_form;
    WriteGuard *m_guard;

    FormField *m_priceField;
    QFrame *m_optionsBox;
    ui::ToggleSwitch *m_optionsSwitch;
    QLabel *m_optionsHint;
    OptionStepsEditor *m_steps;
    PaymentSection *m_payment;
    QPushButton *m_save;
    QPushButton *m_delete = nullptr;
};
