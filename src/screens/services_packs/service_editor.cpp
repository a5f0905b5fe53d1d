/*
 * Builds the form for adding or changing one service and writes the result to the salon's stored
 * list. Each input copies its changes into m_form as they happen, so save() reads the form object
 * and not the widgets. An entry passed to the constructor means editing and keeps its position;
 * without one the position is -1 and saving appends. save() and remove() go through ServiceCatalog
 * with the same m_guard, and close the dialog only when the write or deletion succeeded.
 */
#include "screens/services_packs/service_editor.h"

#include "models/embedded_entry.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/toggle_switch.h"
#include "screens/services_packs/option_steps_editor.h"
#include "screens/services_packs/payment_section.h"
#include "screens/services_packs/service_catalog.h"
#include "services/app_localizations.h"
#include "services/salon_lists.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/desktop_dialog.h"
#include "widgets/form_field.h"
#include "widgets/write_guard.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kTint = 0xFFF3F8F1;

// Returns the framed field for the layout and hands the line edit back through edit, so the caller
// can connect to it. The frame's object name is derived from the edit's: "servicePriceField" sits
// in "servicePriceFieldFrame".
FormField *lineField(const QString &name, const QString &caption, const QString &text, QLineEdit **edit,
                     QWidget *parent)
{
    *edit = new QLineEdit(text);
    (*edit)->setObjectName(name);
    auto *field = new FormField(name + QStringLiteral("Frame"), *edit, parent);
    field->setCaption(caption);
    return field;
}

} // namespace

// Without an entry, position is ignored and -1 is stored. m_form is opened with m_salon.salonType,
// and salon itself has been moved from by then, so m_salon has to be declared before m_form in the
// class.
ServiceEditor::ServiceEditor(state::Container &container, SalonModel salon, std::optional<cloud::ValueMap> entry,
                             qsizetype position, QList<TeamMemberModel> team, QWidget *parent)
    : QWidget(parent), m_container(container), m_salon(std::move(salon)), m_position(entry ? position : -1),
      m_form(ServiceForm::open(entry, m_salon.salonType, std::move(team))), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("serviceEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QLineEdit *name = nullptr;
    column->addWidget(lineField(QStringLiteral("serviceNameField"),
                                translate("salon_service_name", QStringLiteral("Nom du service")), m_form.name, &name,
                                this));
    // textEdited is emitted for the user's typing and not for setText(), so text set by code would
    // not reach the form through this connection.
    connect(name, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.name = text; });

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    QLineEdit *price = nullptr;
    m_priceField = lineField(QStringLiteral("servicePriceField"),
                             translate("common_price", QStringLiteral("Prix")) + QStringLiteral(" (")
                                 + CurrencyHelper::symbol(m_salon.currency) + QStringLiteral(")"),
                             m_form.priceText, &price, this);
    price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Typing also clears the error that save() puts on this field, so the message does not stay
    // beside a price being corrected.
    connect(price, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form.priceText = text;
        m_priceField->setError(QString());
    });
    QLineEdit *duration = nullptr;
    FormField *durationField = lineField(QStringLiteral("serviceDurationField"),
                                         translate("salon_service_duration", QStringLiteral("Durée (min)")),
                                         m_form.durationText, &duration, this);
    duration->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(duration, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.durationText = text; });
    numbers->addWidget(m_priceField, 1, Qt::AlignTop);
    numbers->addWidget(durationField, 1, Qt::AlignTop);
    column->addLayout(numbers);

    auto *category = new QComboBox;
    category->setObjectName(QStringLiteral("serviceCategoryField"));
    category->addItems(m_form.categories);
    category->setCurrentIndex(int(m_form.categories.indexOf(m_form.category)));
    // Connected only after the list is filled and the index set. Adding items to an empty combo
    // box selects the first one, and with the connection in place that would overwrite
    // m_form.category before its own index is looked up. A category that is not in the list gives
    // index -1, which leaves nothing selected.
    connect(category, &QComboBox::currentTextChanged, this, [this](const QString &text) { m_form.category = text; });
    auto *categoryField = new FormField(QStringLiteral("serviceCategoryFrame"), category, this);
    categoryField->setCaption(translate("common_category", QStringLiteral("Catégorie")));
    column->addWidget(categoryField);

    // The section starts from the form's mode and percentage and reports changes through two
    // signals. Without these connections save() would write the values the form was opened with.
    m_payment = new PaymentSection(m_salon.id, m_form.paymentMode, m_form.percentageText, this);
    connect(m_payment, &PaymentSection::modeChanged, this, [this](const QString &mode) { m_form.paymentMode = mode; });
    connect(m_payment, &PaymentSection::percentageEdited, this,
            [this](const QString &text) { m_form.percentageText = text; });
    column->addWidget(m_payment);

    m_optionsBox = new QFrame(this);
    m_optionsBox->setObjectName(QStringLiteral("serviceOptionsBox"));
    auto *optionsRow = new QHBoxLayout(m_optionsBox);
    optionsRow->setContentsMargins(14, 8, 8, 8);
    optionsRow->setSpacing(10);
    auto *tuneIcon = new QLabel(m_optionsBox);
    tuneIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("tune"), QColor::fromRgba(AppTheme::kSeed), 20));
    optionsRow->addWidget(tuneIcon);
    QLabel *optionsText =
        ui::plainLabel(QStringLiteral("serviceOptionsText"), AppFonts::text(14, QFont::DemiBold), kText, m_optionsBox);
    optionsText->setText(translate("salon_service_with_options", QStringLiteral("Service avec options")));
    optionsRow->addWidget(optionsText, 1);
    m_optionsSwitch = new ui::ToggleSwitch(m_optionsBox);
    m_optionsSwitch->setObjectName(QStringLiteral("serviceOptionsSwitch"));
    m_optionsSwitch->setText(optionsText->text());
    optionsRow->addWidget(m_optionsSwitch);
    column->addWidget(m_optionsBox);

    m_optionsHint = ui::plainLabel(QStringLiteral("serviceOptionsHint"), AppFonts::text(12), kGrey, this);
    m_optionsHint->setWordWrap(true);
    m_optionsHint->setText(translate(
        "salon_service_options_desc",
        QStringLiteral("Le client choisira parmi les options. Chaque option peut modifier le prix et la durée.")));
    column->addWidget(m_optionsHint);
    m_steps = new OptionStepsEditor(m_form.steps, m_salon.currency, this);
    column->addWidget(m_steps);
    m_optionsSwitch->setChecked(m_form.optionsOn);
    // The switch is set before its signal is connected, so opening a service that has options does
    // not run turnOptionsOn(). The matching look is therefore applied by hand here.
    setOptionsOn(m_form.optionsOn);
    // The form is changed first because setOptionsOn(true) rebuilds the steps editor, which should
    // find the form already switched. Switching off only clears the flag here and leaves
    // m_form.steps alone.
    connect(m_optionsSwitch, &ui::ToggleSwitch::toggled, this, [this](bool on) {
        if (on)
            m_form.turnOptionsOn();
        else
            m_form.optionsOn = false;
        setOptionsOn(on);
    });

    // An empty team leaves out the heading and the chips altogether.
    if (!m_form.team.isEmpty()) {
        QLabel *heading =
            ui::plainLabel(QStringLiteral("serviceMembersHeading"), AppFonts::text(13, QFont::DemiBold), kText, this);
        heading->setText(translate("salon_assigned_employees", QStringLiteral("Employés assignés :")));
        column->addWidget(heading);
        auto *chips = new QWidget(this);
        chips->setObjectName(QStringLiteral("serviceMemberChips"));
        auto *flow = new ui::FlowLayout(chips, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const TeamMemberModel &member : std::as_const(m_form.team)) {
            // Inactive members get no chip, so nothing on this form toggles their names; if one is
            // in m_form.assigned, the chips leave it there.
            if (!member.isActive)
                continue;
            auto *chip = new ui::ChoiceChip(member.name, chips);
            chip->setObjectName(QStringLiteral("serviceMemberChip"));
            chip->setShowCheckmark(true);
            // Checked before the connection below is made, so showing the present assignment does
            // not count as a toggle by the user.
            chip->setChecked(m_form.assigned.contains(member.name));
            // The lambda runs long after the loop has ended, so it keeps its own copy of the name
            // instead of the loop's reference. Assignment goes by name, as in the stored entry.
            const QString memberName = member.name;
            connect(chip, &ui::ChoiceChip::toggled, this,
                    [this, memberName](bool on) { m_form.toggleAssigned(memberName, on); });
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Deleting is offered only for a service that is already stored; a new one has no position to
    // remove.
    if (isEditing()) {
        m_delete = new QPushButton(MaterialIcon::icon(QStringLiteral("delete_outline"), QColor::fromRgba(kRed), 18),
                                   translate("common_delete", QStringLiteral("Supprimer")), this);
        m_delete->setObjectName(QStringLiteral("serviceEditorDeleteButton"));
        m_delete->setProperty("variant", QStringLiteral("outlined"));
        m_delete->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(QColor::fromRgba(kRed).name()));
        connect(m_delete, &QPushButton::clicked, this, [this] { remove(); });
        buttons->addWidget(m_delete);
        m_guard->addControl(m_delete);
    }
    m_save = new QPushButton(isEditing() ? translate("common_save", QStringLiteral("Enregistrer"))
                                         : translate("common_add", QStringLiteral("Ajouter")),
                             this);
    m_save->setObjectName(QStringLiteral("serviceSaveButton"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Registered with the same guard that save() and remove() pass on, so the guard knows the
    // buttons that belong to its writes.
    m_guard->addControl(m_save);
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
}

void ServiceEditor::open(QWidget *context, state::Container &container, SalonModel salon,
                         std::optional<cloud::ValueMap> entry, qsizetype position, QList<TeamMemberModel> team)
{
    // Read before entry is moved into the editor, so the choice of title does not rest on a
    // moved-from object. The editor is created without a parent and handed to the dialog.
    const bool editing = entry.has_value();
    auto *editor = new ServiceEditor(container, std::move(salon), std::move(entry), position, std::move(team));
    const QString title = editing ? translate("salon_edit_service", QStringLiteral("Modifier le service"))
                                  : translate("salon_add_service", QStringLiteral("Ajouter un service"));
    showDesktopDialog(context, title, editor);
}

void ServiceEditor::setOptionsOn(bool on)
{
    // The selector names the box because QLabel derives from QFrame: a plain QFrame rule would
    // also draw the border around the icon and the text inside.
    m_optionsBox->setStyleSheet(
        QStringLiteral("QFrame#serviceOptionsBox { background: %1; border: 1px solid %2;"
                       " border-radius: 12px; }")
            .arg(QColor::fromRgba(on ? kTint : 0xFFFFFFFF).name(), QColor::fromRgba(kBorder).name()));
    // The steps are rebuilt while still hidden when the switch goes on, so they appear with the
    // form's current content. Switching off only hides them.
    if (on)
        m_steps->rebuild();
    m_optionsHint->setVisible(on);
    m_steps->setVisible(on);
}

// The click handler drops the returned task, so no caller would see an exception. That is why
// everything from the checks to closing the dialog is inside the try block.
QCoro::Task<void> ServiceEditor::save()
{
    // The dialog can be closed while the write is running. After the co_await, members may be
    // touched only if self is still set.
    const QPointer<ServiceEditor> self(this);
    try {
        // A name of spaces only counts as empty. Here the call ends without a message, unlike the
        // price, which gets an error on its field.
        if (m_guard->isBusy() || m_form.name.trimmed().isEmpty())
            co_return;
        if (!m_form.priceIsValid()) {
            m_priceField->setError(
                translate("common_price_invalid", QStringLiteral("Veuillez saisir un prix valide.")));
            co_return;
        }
        const QString salonId = m_salon.id;
        const cloud::ValueMap entry = m_form.toEntry();
        const qsizetype position = isEditing() ? m_position : -1;
        // The entry as it was when the editor opened, taken from the editor's own copy of the
        // salon. It stays an empty map when adding.
        const cloud::ValueMap shown =
            position >= 0 && position < m_salon.services.size() ? m_salon.services.at(position) : cloud::ValueMap();
        const QString shownName = EmbeddedEntry(shown).text(QStringLiteral("name"), QString());
        // Runs on the stored list, with everything captured by value so that it does not need the
        // editor. The check uses the old name: when "Coupe" is renamed "Coupe homme", the stored
        // entry is still called "Coupe". rebased() then gets the stored, the shown and the new
        // version, so a change made elsewhere meanwhile can be told from one made in this form.
        const ListEdit save = [entry, position, shown, shownName](QList<cloud::ValueMap> services) {
            if (position < 0)
                return SalonLists::appended(std::move(services), entry);
            checkEntryAt(services, position, shownName);
            const cloud::ValueMap stored = services.at(position);
            return SalonLists::replaced(std::move(services), position, SalonLists::rebased(stored, shown, entry));
        };
        auto writing = ServiceCatalog::write(this, m_container, m_guard, salonId, SalonList::Services, save);
        const bool written = co_await std::move(writing);
        // After a failed write the dialog stays open with what was typed, so the owner can try
        // again.
        if (written && self)
            DesktopDialog::close(self);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}

// Like save(), it is started from a click that drops the task, so it catches its own exceptions
// and checks self after waiting.
QCoro::Task<void> ServiceEditor::remove()
{
    const QPointer<ServiceEditor> self(this);
    try {
        // False covers a busy guard, a pack that still names the service, a declined question and
        // a failed write; in each case the editor stays open. The name and position come from the
        // salon as it was when the editor opened, not from the edited form, so an unsaved rename
        // does not affect the deletion.
        const bool deleted = co_await ServiceCatalog::deleteService(this, m_container, m_guard, m_salon, m_position);
        if (deleted && self)
            DesktopDialog::close(self);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
