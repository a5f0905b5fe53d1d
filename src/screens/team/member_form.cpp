/*
 * Lays out the content of a member's dialog and carries out its two writes. The constructor builds
 * the role line and, when the salon has services, a ServicePicker; save() then reads the picker's
 * names and remove() asks for a confirmation. Both are coroutines that hand their write to the
 * same WriteGuard, and after a success they invalidate ownerTeamProvider and close the dialog. The
 * form can be destroyed while they are suspended, so they look at a QPointer to it before going
 * on.
 */
#include "screens/team/member_form.h"

#include "models/document_reader.h"
#include "platform/state/cells.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "providers/team_providers.h"
#include "screens/team/service_picker.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/page_colors.h"
#include "widgets/desktop_dialog.h"
#include "widgets/message_dialogs.h"
#include "widgets/styled_buttons.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fixed width of the label before the role, so the value starts at the same place whatever the
// length of the translated label.
constexpr int kDetailLabelWidth = 100;

} // namespace

MemberForm::MemberForm(state::Container &container, SalonModel salon, TeamMemberModel member, QWidget *parent)
    : QWidget(parent), m_container(container), m_salon(std::move(salon)), m_member(std::move(member)),
      m_saveButton(filledButton(QStringLiteral("memberSaveButton"), PageColors::kAccent, this)),
      m_deleteButton(outlinedButton(QStringLiteral("memberDeleteButton"), PageColors::kRed, this)),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("memberForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *roleRow = new QHBoxLayout;
    roleRow->setSpacing(12);
    auto *roleLabel = ui::plainLabel(QStringLiteral("memberRoleLabel"), AppFonts::text(14), PageColors::kGrey, this);
    roleLabel->setFixedWidth(kDetailLabelWidth);
    auto *roleValue =
        ui::plainLabel(QStringLiteral("memberRoleValue"), AppFonts::text(14, QFont::DemiBold), PageColors::kText, this);
    roleRow->addWidget(roleLabel);
    roleRow->addWidget(roleValue, 1);
    column->addLayout(roleRow);

    auto *heading = ui::plainLabel(QStringLiteral("memberServicesHeading"), AppFonts::text(14, QFont::Bold),
                                   PageColors::kText, this);
    column->addWidget(heading);
    // Stays null when there is a picker, which is why the retranslation below tests it.
    QLabel *noServices = nullptr;
    if (m_salon.services.isEmpty()) {
        noServices =
            ui::plainLabel(QStringLiteral("memberNoServices"), AppFonts::text(14), PageColors::kLightGrey, this);
        column->addWidget(noServices);
    } else {
        // m_services is created in this branch alone; in the other it stays null and save() has to
        // cope with that.
        m_services = new ServicePicker(m_salon.services, m_member.assignedServiceNames, this);
        column->addWidget(m_services);
    }
    column->addSpacing(6);
    column->addWidget(m_saveButton);
    column->addWidget(m_deleteButton);

    m_guard->addControl(m_saveButton);
    m_guard->addControl(m_deleteButton);
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    // Nobody awaits it, so save() and remove() must catch their own exceptions.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { remove(); });

    // The labels and buttons were made without their texts; this function sets them, so a new text
    // belongs here and not in the layout code above.
    ui::retranslateWith(this, [this, roleLabel, roleValue, heading, noServices] {
        roleLabel->setText(translate("team_role", QStringLiteral("Rôle")));
        // A role other than "gerant", an empty one included, is shown as employee.
        roleValue->setText(m_member.role == QLatin1String("gerant")
                               ? translate("team_manager", QStringLiteral("Gérant"))
                               : translate("team_employee", QStringLiteral("Employé")));
        heading->setText(translate("team_assigned_services", QStringLiteral("Services assignés :")));
        if (noServices)
            noServices->setText(translate("team_no_services", QStringLiteral("Aucun service configuré.")));
        m_saveButton->setText(translate("common_save", QStringLiteral("Enregistrer")));
        m_deleteButton->setText(translate("team_delete_member", QStringLiteral("Supprimer le membre")));
    });
}

// Writes the assigned services and closes the dialog on success; after a failure or a refused run
// the dialog stays open with the choice intact.
QCoro::Task<> MemberForm::save()
{
    // Taken before the first suspension, while the form surely exists; it turns null when the form
    // is destroyed.
    const QPointer<MemberForm> self(this);
    try {
        // Without a picker the member's present names are written back unchanged, so a salon with
        // no services does not wipe them.
        const QStringList chosen = m_services ? m_services->chosen() : m_member.assignedServiceNames;
        cloud::ValueMap fields;
        fields.insert(QStringLiteral("assignedServiceNames"), toValueList(chosen));
        const QString salonId = m_salon.id;
        const QString memberId = m_member.id;
        // The write holds copies of the identifiers and fields rather than the form's pointer, so
        // it can finish after the form is gone.
        const std::function<QCoro::Task<void>()> write = [salonId, memberId, fields]() -> QCoro::Task<void> {
            // A lambda's captures live in the lambda object, not in the coroutine's frame. These
            // copies are made before the first suspension, so they last even if that object is
            // destroyed during the wait.
            const QString salon = salonId;
            const QString member = memberId;
            const cloud::ValueMap changed = fields;
            const DatabaseService service;
            co_await service.updateTeamMember(salon, member, changed);
        };
        const bool saved = co_await m_guard->run(write);
        // The null test comes before any use of a member: past the co_await, `this` may be
        // dangling.
        if (!self || !saved)
            co_return;
        // Invalidated before the close, since closing may end the form whose container reference
        // is needed here.
        self->m_container.invalidate(ownerTeamProvider);
        DesktopDialog::close(self);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}

// Deletes the member after a confirmation, with the same checks after each wait as save().
QCoro::Task<> MemberForm::remove()
{
    const QPointer<MemberForm> self(this);
    try {
        // Asked before the dialog opens, so no confirmation appears while a write is still
        // running.
        if (m_guard->isBusy())
            co_return;
        const QString text =
            fillPlaceholders(translate("team_delete_desc", QStringLiteral("Retirer {name} de l'équipe ?")),
                             {{QStringLiteral("name"), m_member.name}});
        const QString title = translate("team_delete_confirm", QStringLiteral("Supprimer le membre ?"));
        const QString no = translate("common_cancel", QStringLiteral("Annuler"));
        const QString yes = translate("common_delete", QStringLiteral("Supprimer"));
        const bool confirmed = co_await showConfirmDialog(this, title, text, no, yes, true);
        // Covers both a refusal and a form destroyed while the question was open; the lines below
        // read its members.
        if (!self || !confirmed)
            co_return;
        const QString salonId = m_salon.id;
        const QString memberId = m_member.id;
        const std::function<QCoro::Task<void>()> write = [salonId, memberId]() -> QCoro::Task<void> {
            const QString salon = salonId;
            const QString member = memberId;
            const DatabaseService service;
            co_await service.deleteTeamMember(salon, member);
        };
        const bool deleted = co_await self->m_guard->run(write);
        if (!self || !deleted)
            co_return;
        self->m_container.invalidate(ownerTeamProvider);
        DesktopDialog::close(self);
    } catch (...) {
        // With the form gone there is no widget to show the failure on, so it is dropped.
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
