/*
 * Collects a new team member in a dialog and writes it to the database. The chosen role decides
 * whether the PIN row is shown and whether a PIN is required and hashed. A click runs add, which
 * checks the input, builds the model and gives the write to WriteGuard. After a successful write
 * the team provider is invalidated and the dialog closed; otherwise the form stays open with its
 * input.
 */
#include "screens/team/add_member_form.h"

#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "providers/team_providers.h"
#include "screens/team/service_picker.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/page_colors.h"
#include "utils/hash_pin.h"
#include "widgets/desktop_dialog.h"
#include "widgets/form_field.h"
#include "widgets/styled_buttons.h"
#include "widgets/write_guard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kMember = QStringLiteral("member");
// Saved as the member's role, and the exact text MemberCard compares with to recognise a manager.
const QString kManager = QStringLiteral("gerant");

} // namespace

// The salon is moved into m_salon first, so the service picker must read m_salon.services and not
// the parameter. The PIN row likewise has to exist before the field and counter that take it as
// parent.
AddMemberForm::AddMemberForm(state::Container &container, SalonModel salon, QWidget *parent)
    : QWidget(parent), m_container(container), m_salon(std::move(salon)), m_name(new QLineEdit(this)),
      m_role(new QComboBox(this)), m_pinRow(new QWidget(this)), m_pin(new QLineEdit(m_pinRow)),
      m_pinCounter(ui::plainLabel(QStringLiteral("memberPinCounter"), AppFonts::text(12), PageColors::kGrey, m_pinRow)),
      m_services(new ServicePicker(m_salon.services, {}, this)),
      m_addButton(filledButton(QStringLiteral("memberAddButton"), PageColors::kAccent, this)),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("addMemberForm"));
    m_name->setObjectName(QStringLiteral("memberNameField"));
    m_role->setObjectName(QStringLiteral("memberRoleField"));
    // The items start without text and carry the role code as data. Their labels are set by index
    // further down, so 0 must remain the employee and 1 the manager.
    m_role->addItem(QString(), kMember);
    m_role->addItem(QString(), kManager);
    m_pin->setObjectName(QStringLiteral("memberPinField"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    // Together with the digit validator this only caps the input: an empty or shorter PIN can
    // still be typed, and add rejects it for a manager.
    m_pin->setMaxLength(kPinLength);
    m_pin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Six digits, as the label says; the mobile application asks managers for exactly that.
    m_pin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pin));
    m_pinCounter->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);

    auto *heading = ui::plainLabel(QStringLiteral("memberServicesHeading"), AppFonts::text(14, QFont::Bold),
                                   PageColors::kText, this);
    auto *roleField = new FormField(QStringLiteral("memberRole"), m_role, this);

    auto *pinColumn = new QVBoxLayout(m_pinRow);
    pinColumn->setContentsMargins(0, 0, 0, 0);
    pinColumn->setSpacing(4);
    pinColumn->addWidget(m_pin);
    pinColumn->addWidget(m_pinCounter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(m_name);
    column->addWidget(roleField);
    column->addWidget(m_pinRow);
    column->addWidget(heading);
    column->addWidget(m_services);
    column->addSpacing(6);
    column->addWidget(m_addButton);

    m_guard->addControl(m_addButton);
    // Connected after the items were added, so the selection of the first one goes unreported and
    // showRole is called once by hand below.
    connect(m_role, &QComboBox::currentIndexChanged, this, [this] { showRole(); });
    connect(m_pin, &QLineEdit::textChanged, this,
            [this] { m_pinCounter->setText(QStringLiteral("%1/%2").arg(m_pin->text().size()).arg(kPinLength)); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { add(); });
    // textChanged fires only on a change, so the initial "0/6" is set here; after three digits the
    // connection above makes it "3/6".
    m_pinCounter->setText(QStringLiteral("0/%1").arg(kPinLength));
    showRole();

    ui::retranslateWith(this, [this, heading, roleField] {
        m_name->setPlaceholderText(translate("common_name", QStringLiteral("Nom")));
        m_name->setAccessibleName(m_name->placeholderText());
        m_role->setItemText(0, translate("team_employee", QStringLiteral("Employé")));
        m_role->setItemText(1, translate("team_manager", QStringLiteral("Gérant")));
        roleField->setCaption(translate("team_role", QStringLiteral("Rôle")));
        m_pin->setPlaceholderText(translate("team_pin", QStringLiteral("Code PIN (6 chiffres)")));
        m_pin->setAccessibleName(m_pin->placeholderText());
        heading->setText(translate("team_assigned_services", QStringLiteral("Services assignés :")));
        m_addButton->setText(translate("common_add", QStringLiteral("Ajouter")));
    });
}

QString AddMemberForm::role() const
{
    const QString code = m_role->currentData().toString();
    return code.isEmpty() ? kMember : code;
}

// Only hides the row. A PIN typed before switching back to employee stays in the field, but add
// ignores it for that role.
void AddMemberForm::showRole()
{
    m_pinRow->setVisible(role() == kManager);
}

QCoro::Task<> AddMemberForm::add()
{
    const QPointer<AddMemberForm> self(this);
    try {
        const QString name = m_name->text().trimmed();
        const bool manager = role() == kManager;
        // A name of spaces alone is empty after trimming. A manager with five digits is turned
        // away without a message, while an employee's PIN is not looked at.
        if (name.isEmpty() || (manager && m_pin->text().size() != kPinLength))
            co_return;
        TeamMemberModel member;
        member.salonId = m_salon.id;
        member.name = name;
        member.role = role();
        // Only the digest leaves the form, never the PIN itself.
        member.pinHash = manager ? hashPin(m_pin->text()) : QString();
        member.createdAt = cloud::Timestamp::fromDateTime(Clock::now());
        member.assignedServiceNames = m_services->chosen();
        const std::function<QCoro::Task<void>()> write = [member]() -> QCoro::Task<void> {
            // The captured model lives in the lambda object, not in the coroutine. This copy moves
            // it into the coroutine's frame before the first suspension, so the write does not
            // depend on how long the lambda lives.
            const TeamMemberModel newMember = member;
            const DatabaseService service;
            co_await service.addTeamMember(newMember);
        };
        const bool added = co_await m_guard->run(write);
        // The form may have been destroyed during the write, so self is tested before any member
        // is used again.
        if (!self || !added)
            co_return;
        // The container is reached through the form, so this comes before the dialog is closed.
        self->m_container.invalidate(ownerTeamProvider);
        DesktopDialog::close(self);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
