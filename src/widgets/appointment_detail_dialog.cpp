/*
 * Builds the body of a desktop dialog that shows one appointment and lets the user change its
 * status or the member it is assigned to. showAppointmentDetailDialog takes the team and salon
 * values the container holds at that moment, and the constructor turns them into rows, status
 * buttons and, where there are candidates, a picker. A click or a choice starts a coroutine that
 * hands one database write to the WriteGuard these controls share. A write that succeeds ends in
 * finished(), which refreshes the appointments and closes the dialog. The dialog may be gone
 * before a write ends, so both coroutines check a QPointer before they touch it again.
 */
#include "widgets/appointment_detail_dialog.h"

#include "platform/state/cells.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/plain_label.h"
#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/appointment_tile.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kLabelGrey = 0xFF64748B;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kChipFill = 0xFFF1F5F9;
constexpr int kLabelWidth = 120;

// Falls back to French when no translation table is loaded, which matches the French default texts
// passed to translate() throughout.
QString languageCode()
{
    const auto table = AppLocalizations::current();
    return table ? table->languageCode() : QStringLiteral("fr");
}

// Writes the colour with its alpha for a style sheet. QColor::name() would give only #RRGGBB and
// turn the faint status tint into a solid fill.
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QLabel *valueLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    QLabel *label = ui::plainLabel(objectName, AppFonts::text(14, QFont::Medium), kText, parent);
    label->setText(text);
    // Long values grow downwards instead of widening the dialog.
    label->setWordWrap(true);
    return label;
}

// The radius of 12 in the style sheet is half the fixed height of 24, which gives fully round
// ends; change the two together. The colours that show come from the style sheet, not from the
// kText passed to plainLabel.
QLabel *chip(const QString &objectName, const QString &text, const QColor &textColor, const QColor &fill,
             QWidget *parent)
{
    QLabel *label = ui::plainLabel(objectName, AppFonts::text(12, QFont::DemiBold), kText, parent);
    label->setText(text);
    label->setFixedHeight(24);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; padding: 0 10px; }")
                             .arg(rgba(textColor), rgba(fill)));
    return label;
}

// What a status button shows: the translation key, the French text used as its default, the fill
// colour and the icon name. The pointers refer to string literals, so nothing has to be freed.
struct StatusAction
{
    const char *key;
    const char *french;
    QRgb color;
    const char *icon;
};

StatusAction actionFor(const QString &status)
{
    if (status == QLatin1String("completed"))
        return {"appointments_mark_completed", "Marquer comme terminé", 0xFF4CAF50, "check_circle"};
    if (status == QLatin1String("cancelled"))
        return {"appointments_cancel", "Annuler le rendez-vous", 0xFFF44336, "cancel"};
    // Reached for any status not matched above; among the values offeredStatuses produces that is
    // just "upcoming".
    return {"appointments_mark_upcoming", "Remettre à venir", 0xFF2196F3, "replay"};
}

} // namespace

// The initialisers depend on the order of the fields in the class: m_appointment is declared
// before m_candidates, so its service name can be read there. The parameter has been moved from by
// then, which is why the body also reads m_appointment. The container is kept as a reference and
// has to outlive the dialog.
AppointmentDetailDialog::AppointmentDetailDialog(state::Container &container, AppointmentModel appointment,
                                                 QList<TeamMemberModel> team, std::optional<SalonModel> salon,
                                                 QWidget *parent)
    : QWidget(parent), m_container(container), m_appointment(std::move(appointment)),
      m_candidates(candidates(team, m_appointment.serviceName)), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("appointmentDetail"));
    const AppointmentModel &a = m_appointment;
    // Day and month names follow the language of the app, not that of the system.
    const QLocale locale(languageCode());
    const QDateTime at = a.dateTime.toDateTime();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(detailRow(
        translate("common_client", QStringLiteral("Client")),
        valueLabel(QStringLiteral("detailClient"),
                   a.clientName ? *a.clientName : translate("common_unknown", QStringLiteral("Inconnu")), this)));
    column->addWidget(detailRow(translate("common_service", QStringLiteral("Service")),
                                valueLabel(QStringLiteral("detailService"), a.serviceName, this)));
    // Without options the whole row is left out, caption included.
    if (a.selectedOptions && !a.selectedOptions->isEmpty()) {
        auto *options = new QWidget(this);
        options->setObjectName(QStringLiteral("detailOptions"));
        auto *flow = new ui::FlowLayout(options, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &option : std::as_const(*a.selectedOptions))
            flow->addWidget(chip(QStringLiteral("detailOption"), option, QColor::fromRgba(kLabelGrey),
                                 QColor::fromRgba(kChipFill), options));
        column->addWidget(detailRow(translate("common_options", QStringLiteral("Options")), options));
    }
    column->addWidget(detailRow(
        translate("common_date", QStringLiteral("Date")),
        valueLabel(QStringLiteral("detailDate"), locale.toString(at.date(), QStringLiteral("dddd d MMM yyyy")), this)));
    column->addWidget(detailRow(translate("common_time", QStringLiteral("Heure")),
                                valueLabel(QStringLiteral("detailTime"), at.toString(QStringLiteral("HH:mm")), this)));
    column->addWidget(
        detailRow(translate("common_duration", QStringLiteral("Durée")),
                  valueLabel(QStringLiteral("detailDuration"),
                             fillPlaceholders(translate("common_n_min", QStringLiteral("{n} min")),
                                              {{QStringLiteral("n"), QString::number(a.durationMinutes)}}),
                             this)));
    // Without a salon the price is shown in MAD.
    const QString currency = salon ? salon->currency : QStringLiteral("MAD");
    column->addWidget(
        detailRow(translate("common_price", QStringLiteral("Prix")),
                  valueLabel(QStringLiteral("detailPrice"), CurrencyHelper::format(a.price, currency), this)));
    QColor tint = AppointmentTile::statusColor(a.status);
    // Copied before the alpha is lowered, so the text keeps the full colour while the fill behind
    // it drops to a tenth.
    const QColor statusText = tint;
    tint.setAlphaF(0.10);
    auto *statusBox = new QWidget(this);
    auto *statusRow = new QHBoxLayout(statusBox);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(
        chip(QStringLiteral("detailStatus"), AppointmentTile::statusLabel(a.status), statusText, tint, statusBox));
    // Takes up the rest of the row, so that the chip stays as wide as its text.
    statusRow->addStretch(1);
    column->addWidget(detailRow(translate("common_status", QStringLiteral("Statut")), statusBox));
    if (a.assignedMemberName)
        column->addWidget(detailRow(translate("appointments_assign_to", QStringLiteral("Assigné à")),
                                    valueLabel(QStringLiteral("detailMember"), *a.assignedMemberName, this)));

    column->addSpacing(8);
    for (const QString &status : offeredStatuses(a.status))
        column->addWidget(statusButton(status));

    // With no candidates neither caption nor picker is built, and m_memberChoice stays null;
    // callers of memberChoice() have to expect that.
    if (!m_candidates.isEmpty()) {
        column->addSpacing(4);
        auto *caption = new QHBoxLayout;
        caption->setSpacing(6);
        auto *icon = new QLabel(this);
        icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("person"), QColor::fromRgba(kLabelGrey), 18));
        caption->addWidget(icon);
        QLabel *captionText =
            ui::plainLabel(QStringLiteral("detailMemberCaption"), AppFonts::text(13), kLabelGrey, this);
        captionText->setText(translate("appointments_assign_to", QStringLiteral("Assigner à un employé")));
        caption->addWidget(captionText, 1);
        column->addLayout(caption);

        m_memberChoice = new QComboBox(this);
        m_memberChoice->setObjectName(QStringLiteral("detailMemberChoice"));
        // A long member name is cut in the field, not allowed to widen the dialog.
        m_memberChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_memberChoice->setMinimumContentsLength(12);
        m_memberChoice->setAccessibleName(captionText->text());
        // Entry 0 stands for no member, so candidate i sits at entry i + 1. chooseMember relies on
        // this offset and on the entries keeping the order of m_candidates.
        m_memberChoice->addItem(translate("appointments_unassigned", QStringLiteral("Non assigné")));
        int current = 0;
        for (const TeamMemberModel &member : std::as_const(m_candidates)) {
            m_memberChoice->addItem(member.name, member.id);
            if (a.assignedMemberId == member.id)
                current = m_memberChoice->count() - 1;
        }
        m_memberChoice->setCurrentIndex(current);
        m_guard->addControl(m_memberChoice);
        // activated comes from a choice by the user, not from setCurrentIndex, so preselecting a
        // member writes nothing. It also comes when the user picks the current entry again, and
        // that does run chooseMember.
        connect(m_memberChoice, &QComboBox::activated, this, [this](int index) { chooseMember(index); });
        column->addWidget(m_memberChoice);
    }
}

// Collects both lists in one pass and falls back to the wider one. Take Ana, active with no
// services listed, Ben, active with "Coupe", and Cleo, inactive: "Coupe" gives Ana and Ben,
// "Couleur" gives Ana. Without Ana, "Couleur" matches nobody and gives Ben. The result is empty
// only when the team has no active member.
QList<TeamMemberModel> AppointmentDetailDialog::candidates(const QList<TeamMemberModel> &team,
                                                           const QString &serviceName)
{
    QList<TeamMemberModel> active;
    QList<TeamMemberModel> doingIt;
    for (const TeamMemberModel &member : team) {
        if (!member.isActive)
            continue;
        active.append(member);
        if (member.assignedServiceNames.isEmpty() || member.assignedServiceNames.contains(serviceName))
            doingIt.append(member);
    }
    return doingIt.isEmpty() ? active : doingIt;
}

// Leaves out the current status: "upcoming" gives completed and cancelled, "completed" gives
// cancelled and upcoming, "cancelled" gives completed and upcoming. An unknown status gives
// completed and cancelled, without a way back to upcoming.
QStringList AppointmentDetailDialog::offeredStatuses(const QString &status)
{
    QStringList offered;
    if (status != QLatin1String("completed"))
        offered.append(QStringLiteral("completed"));
    if (status != QLatin1String("cancelled"))
        offered.append(QStringLiteral("cancelled"));
    if (status == QLatin1String("cancelled") || status == QLatin1String("completed"))
        offered.append(QStringLiteral("upcoming"));
    return offered;
}

QWidget *AppointmentDetailDialog::detailRow(const QString &label, QWidget *value)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel *caption = ui::plainLabel(QStringLiteral("detailLabel"), AppFonts::text(13), kLabelGrey, row);
    caption->setText(label);
    // The same width in each row lines the values up in a column; the top alignment keeps the
    // caption beside the first line of a value that wraps.
    caption->setFixedWidth(kLabelWidth);
    caption->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    layout->addWidget(caption, 0, Qt::AlignTop);
    // Adding the value to the layout makes the row its parent in place of the dialog, so the row
    // deletes it.
    layout->addWidget(value, 1);
    return row;
}

QPushButton *AppointmentDetailDialog::statusButton(const QString &status)
{
    const StatusAction action = actionFor(status);
    const QColor color = QColor::fromRgba(action.color);
    const QString text = translate(action.key, QString::fromUtf8(action.french));
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("detailStatus_") + status);
    // The button has no text of its own, since its caption is a child label, so a screen reader
    // needs the name given here.
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    // Icon and text side by side in the middle, in the reading direction: a wide push button
    // with a style sheet places its icon apart from its text in a right-to-left window.
    auto *content = new QHBoxLayout(button);
    content->setContentsMargins(12, 0, 12, 0);
    content->setSpacing(8);
    content->addStretch(1);
    auto *icon = new QLabel(button);
    icon->setPixmap(MaterialIcon::pixmap(QString::fromLatin1(action.icon), Qt::white, 20));
    // Lets the mouse reach the button through the icon, as the same attribute does for the
    // caption, so that the whole surface takes hover and click.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(icon);
    QLabel *caption =
        ui::plainLabel(QStringLiteral("detailStatusText"), AppFonts::text(14, QFont::DemiBold), 0xFFFFFFFF, button);
    caption->setText(text);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(caption);
    content->addStretch(1);
    // A push button takes its size hint from its own text, empty here, and not from the layout
    // inside it; without a minimum it could end up too low for its content.
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { background: %3; color: white; }")
                              .arg(color.name(), color.darker(110).name(), color.lighter(140).name()));
    m_guard->addControl(button);
    // The status is captured by value, because the reference parameter ends with this call and the
    // click comes later. The returned task is dropped: a QCoro task starts at once and runs on
    // without its handle.
    connect(button, &QPushButton::clicked, this, [this, status] { writeStatus(status); });
    return button;
}

// Invalidating first makes the owner's range of appointments be read anew. Closing comes last, and
// no member is used after it, so it does not matter here whether closing deletes the dialog.
void AppointmentDetailDialog::finished()
{
    m_container.invalidate(ownerAppointmentsRangeProvider);
    DesktopDialog::close(this);
}

// Takes the status by value so that the text lives in the coroutine frame; a reference could
// dangle once the coroutine has suspended.
QCoro::Task<> AppointmentDetailDialog::writeStatus(QString status)
{
    const QPointer<AppointmentDetailDialog> self(this);
    try {
        // The service and the id are copied for the write, which therefore does not reach through
        // `this` if the dialog is destroyed while it runs.
        const DatabaseService database = m_database;
        const QString id = m_appointment.id;
        QCoro::Task<bool> write = m_guard->run(
            [database, id, status]() -> QCoro::Task<void> { co_await database.updateAppointmentStatus(id, status); });
        const bool written = co_await std::move(write);
        // Both conditions count: a write that did not go through leaves the dialog open, and one
        // that did may come back after the dialog is gone.
        if (written && self)
            self->finished();
    } catch (...) {
        // The guard has shown the failure.
    }
}

QCoro::Task<> AppointmentDetailDialog::chooseMember(int index)
{
    const QPointer<AppointmentDetailDialog> self(this);
    try {
        // "Non assigné" writes nothing: an assignment is not taken back here.
        if (index <= 0 || index > m_candidates.size()) {
            // This path closes the dialog as a write would, and refreshes the appointments too.
            // The check also keeps the index below within the list.
            finished();
            co_return;
        }
        const DatabaseService database = m_database;
        const QString id = m_appointment.id;
        // Undoes the offset of entry 0: entry 2 is candidate 1. The copy keeps the member's id and
        // name available across the suspension.
        const TeamMemberModel member = m_candidates.at(index - 1);
        QCoro::Task<bool> write = m_guard->run([database, id, member]() -> QCoro::Task<void> {
            co_await database.assignAppointment(id, member.id, member.name);
        });
        const bool written = co_await std::move(write);
        if (written && self)
            self->finished();
    } catch (...) {
        // The guard has shown the failure.
    }
}

// The values are read once, so later changes to the team or the salon do not reach an open dialog.
// A team that has no value yet counts as empty, which leaves out the picker. The salon is an
// optional inside an optional: not received and received without a salon both become nullopt.
void showAppointmentDetailDialog(QWidget *context, state::Container &container, const AppointmentModel &appointment)
{
    const state::AsyncValue<QList<TeamMemberModel>> team = container.read(ownerTeamProvider);
    const state::AsyncValue<std::optional<SalonModel>> salon = container.read(ownerSalonProvider);
    auto *content = new AppointmentDetailDialog(container, appointment, team.value().value_or(QList<TeamMemberModel>()),
                                                salon.value().value_or(std::nullopt));
    showDesktopDialog(context, translate("appointments_detail", QStringLiteral("Détail du rendez-vous")), content);
}
