/*
 * Builds and saves the form for the smart promotion settings. addSlider() fills a row from the
 * stored map and records it in m_settings, which then holds the current values. Moving a slider or
 * the birthday switch updates that state and calls refresh() to redraw the texts. save() combines
 * the values with the stored map, writes the result, starts the promotion sync and closes the
 * dialog once the guard reports success.
 */
#include "screens/promotions/ai_promo_dialog.h"

#include "platform/ui/divider.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/toggle_switch.h"
#include "screens/promotions/offer_settings.h"
#include "screens/promotions/slider_row.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/salon_lists.h"
#include "theme/app_fonts.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kDivider = 0xFFF1F5F9;

} // namespace

// The birthday offer starts on unless the stored value equals false. It is read from m_stored,
// which is initialised earlier, because the stored parameter has already been moved from.
AiPromoDialog::AiPromoDialog(QString salonId, cloud::ValueMap stored, QWidget *parent)
    : QWidget(parent), m_salonId(std::move(salonId)), m_stored(std::move(stored)),
      m_birthdayEnabled(m_stored.value(QStringLiteral("birthdayEnabled")) != cloud::Value(false)),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("aiPromoDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const QString percent = QStringLiteral("%");

    column->addWidget(addSlider(QStringLiteral("topClientPercent"), 30, 5, 50,
                                translate("promo_ai_best_client", QStringLiteral("Meilleur client")),
                                QStringLiteral("Réduction pour le top client du mois"), percent));
    column->addWidget(ui::divider(this, QColor::fromRgba(kDivider)));
    column->addWidget(addSlider(QStringLiteral("winBackPercent"), 20, 5, 50,
                                translate("promo_ai_absent_client", QStringLiteral("Client absent")),
                                QStringLiteral("Réduction pour récupérer un client"), percent));
    // The suffix begins with a space because refresh() joins it directly to the number: 3 becomes
    // "3 sem", while a percentage reads "20%".
    column->addWidget(addSlider(QStringLiteral("winBackWeeks"), 3, 2, 8, QStringLiteral("Après combien de semaines ?"),
                                QString(), QStringLiteral(" sem")));
    column->addWidget(ui::divider(this, QColor::fromRgba(kDivider)));
    column->addWidget(addSlider(QStringLiteral("loyalPercent"), 15, 5, 50,
                                translate("promo_ai_loyal_client", QStringLiteral("Client fidèle")),
                                QStringLiteral("Réduction de remerciement"), percent));
    column->addWidget(addSlider(QStringLiteral("loyalMinVisits"), 10, 5, 30,
                                QStringLiteral("Nombre de visites pour être fidèle"), QString(), QString()));
    column->addWidget(ui::divider(this, QColor::fromRgba(kDivider)));

    auto *birthdayLine = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title =
        ui::plainLabel(QStringLiteral("aiBirthdayTitle"), AppFonts::text(14, QFont::DemiBold), 0xFF1E293B, this);
    title->setText(QStringLiteral("Promo anniversaire"));
    QLabel *subtitle = ui::plainLabel(QStringLiteral("aiBirthdaySubtitle"), AppFonts::text(12), 0xFF94A3B8, this);
    subtitle->setWordWrap(true);
    subtitle->setText(QStringLiteral("Envoyer un message + offrir une réduction le jour J"));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    birthdayLine->addLayout(texts, 1);
    m_birthdaySwitch = new ui::ToggleSwitch(this);
    m_birthdaySwitch->setObjectName(QStringLiteral("aiBirthdaySwitch"));
    m_birthdaySwitch->setText(title->text());
    // Set before the signal is connected. The handler calls refresh(), which uses m_birthdayRow,
    // and that pointer is still null at this point.
    m_birthdaySwitch->setChecked(m_birthdayEnabled);
    connect(m_birthdaySwitch, &ui::ToggleSwitch::toggled, this, [this](bool on) {
        m_birthdayEnabled = on;
        refresh();
    });
    birthdayLine->addWidget(m_birthdaySwitch, 0, Qt::AlignVCenter);
    column->addLayout(birthdayLine);
    m_birthdayRow = addSlider(QStringLiteral("birthdayPercent"), 20, 5, 50, QStringLiteral("Réduction anniversaire"),
                              QStringLiteral("Offre envoyée le jour de l'anniversaire"), percent);
    column->addWidget(m_birthdayRow);

    auto *save = new QPushButton(translate("common_save", QStringLiteral("Enregistrer")), this);
    save->setObjectName(QStringLiteral("aiPromoSaveButton"));
    // The explicit this-> is needed because the local button named save hides the method of the
    // same name.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    m_guard->addControl(save);
    column->addWidget(save);
    // Must come after the last addSlider() call, since it uses m_birthdayRow and writes the value
    // text of each recorded row.
    refresh();
}

// Creates a row, seeds it from the stored map or the fallback, and records it under the next index
// in m_settings. The caller places the returned row in the layout. The order of calls fixes the
// order in which values() goes through the settings.
SliderRow *AiPromoDialog::addSlider(const QString &key, qint64 fallback, int minimum, int maximum, const QString &label,
                                    const QString &hint, const QString &suffix)
{
    // The fourth argument is the width of the range, for example 50 - 5 = 45 for a percentage, or
    // 8 - 2 = 6 for the weeks.
    auto *row = new SliderRow(QStringLiteral("ai_") + key, minimum, maximum, maximum - minimum, this);
    row->setLabel(label);
    row->setHint(hint);
    const qint64 value = OfferSettings::wholeNumber(m_stored, key, fallback);
    row->setValue(double(value));
    // The handler captures an index, not a reference, because later appends can move the list's
    // elements in memory. Entries are only ever appended, so the index stays right:
    // topClientPercent keeps 0 and winBackWeeks keeps 2.
    const qsizetype index = m_settings.size();
    m_settings.append({key, value, suffix, row});
    connect(row, &SliderRow::moved, this, [this, index](int moved) {
        m_settings[index].value = moved;
        refresh();
    });
    return row;
}

void AiPromoDialog::open(QWidget *context, QString salonId, cloud::ValueMap stored)
{
    showDesktopDialog(context,
                      translate("promo_ai_configure_percentages", QStringLiteral("Configurer les pourcentages")),
                      new AiPromoDialog(std::move(salonId), std::move(stored)), kWidth);
}

// Adds the switch state just before birthdayPercent, so six sliders give seven entries. The
// birthday percentage is included even when the offer is off, which keeps the chosen figure for
// later.
cloud::ValueMap AiPromoDialog::values() const
{
    cloud::ValueMap values;
    for (const Setting &setting : m_settings) {
        if (setting.key == QLatin1String("birthdayPercent"))
            values.insert(QStringLiteral("birthdayEnabled"), m_birthdayEnabled);
        values.insert(setting.key, setting.value);
    }
    return values;
}

// Hiding the birthday row changes only what is seen; its entry in m_settings keeps its value.
void AiPromoDialog::refresh()
{
    for (const Setting &setting : std::as_const(m_settings))
        setting.row->setValueText(QString::number(setting.value) + setting.suffix);
    m_birthdayRow->setVisible(m_birthdayEnabled);
}

QCoro::Task<void> AiPromoDialog::save()
{
    const QPointer<AiPromoDialog> self(this);
    const QString salonId = m_salonId;
    // Worked out before the first suspension, so slider moves made during the write do not alter
    // what is being saved.
    const cloud::ValueMap config = SalonLists::edited(m_stored, values());
    const std::function<QCoro::Task<void>()> body = [salonId, config]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.updateSalonField(salonId, QStringLiteral("aiPromoConfig"), config);
        // Runs after the new percentages are written, inside the same guarded body, so the guard
        // covers both steps as one operation.
        co_await OfferSettings::syncSmartPromotions();
    };
    const bool written = co_await m_guard->run(body);
    // The dialog may have been destroyed during the write, in which case there is nothing left to
    // close.
    if (written && self)
        DesktopDialog::close(self);
}
