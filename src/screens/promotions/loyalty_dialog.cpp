/*
 * Edits the cashback percentage and how long points stay valid. The sliders and the switch write
 * into m_cashback, m_days and m_neverExpire, and refresh() derives the texts and the visibility of
 * the validity row from them. save() combines the three values with the stored map, writes the
 * result through the guard, then shows a message and closes the dialog.
 */
#include "screens/promotions/loyalty_dialog.h"

#include "platform/ui/plain_label.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/transient_message.h"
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

#include <cmath>

// The values are read from m_stored, so it must be declared before them in the class. Cashback
// falls back to 5 percent and validity to 30 days, and points never expire only if the stored
// value equals true. The validity range spans 182 - 7 = 175 days, and 175 / 25 = 7, so both ends
// are whole weeks.
LoyaltyDialog::LoyaltyDialog(QString salonId, cloud::ValueMap stored, QWidget *parent)
    : QWidget(parent), m_salonId(std::move(salonId)), m_stored(std::move(stored)),
      m_cashback(OfferSettings::wholeNumber(m_stored, QStringLiteral("cashbackPercent"), 5)),
      m_days(OfferSettings::wholeNumber(m_stored, QStringLiteral("expirationDays"), 30)),
      m_neverExpire(m_stored.value(QStringLiteral("pointsNeverExpire")) == cloud::Value(true)),
      m_guard(new WriteGuard(this)), m_cashbackRow(new SliderRow(QStringLiteral("loyaltyCashback"), 1, 20, 19, this)),
      m_neverExpireSwitch(new ui::ToggleSwitch(this)),
      m_daysRow(new SliderRow(QStringLiteral("loyaltyValidity"), 7, 182, 25, this))
{
    setObjectName(QStringLiteral("loyaltyDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_cashbackRow->setLabel(translate("promo_loyalty_cashback_label", QStringLiteral("Pourcentage de cashback")));
    m_cashbackRow->setHint(
        translate("promo_loyalty_cashback_hint", QStringLiteral("Crédité quand la réservation est terminée")));
    // Set before the signal is connected, so the initial value does not pass through the handler.
    m_cashbackRow->setValue(double(m_cashback));
    connect(m_cashbackRow, &SliderRow::moved, this, [this](int value) {
        m_cashback = value;
        refresh();
    });
    column->addWidget(m_cashbackRow);

    auto *neverRow = new QHBoxLayout;
    auto *neverTexts = new QVBoxLayout;
    neverTexts->setSpacing(2);
    QLabel *neverTitle = ui::plainLabel(QStringLiteral("loyaltyNeverExpireTitle"), AppFonts::text(14, QFont::DemiBold),
                                        0xFF1E293B, this);
    neverTitle->setText(translate("promo_loyalty_never_expire", QStringLiteral("Sans expiration")));
    QLabel *neverHint = ui::plainLabel(QStringLiteral("loyaltyNeverExpireHint"), AppFonts::text(12), 0xFF94A3B8, this);
    neverHint->setText(translate("promo_loyalty_never_expire_hint", QStringLiteral("Les points n'expirent jamais")));
    neverTexts->addWidget(neverTitle);
    neverTexts->addWidget(neverHint);
    neverRow->addLayout(neverTexts, 1);
    m_neverExpireSwitch->setObjectName(QStringLiteral("loyaltyNeverExpireSwitch"));
    m_neverExpireSwitch->setText(neverTitle->text());
    m_neverExpireSwitch->setChecked(m_neverExpire);
    connect(m_neverExpireSwitch, &ui::ToggleSwitch::toggled, this, [this](bool on) {
        m_neverExpire = on;
        refresh();
    });
    neverRow->addWidget(m_neverExpireSwitch, 0, Qt::AlignVCenter);
    column->addLayout(neverRow);

    m_daysRow->setLabel(translate("promo_loyalty_expiration_label", QStringLiteral("Durée de validité")));
    m_daysRow->setHint(
        translate("promo_loyalty_expiration_hint", QStringLiteral("Les points sont annulés après cette durée")));
    m_daysRow->setValue(double(m_days));
    connect(m_daysRow, &SliderRow::moved, this, [this](int value) {
        // Rounds to the nearest whole week: 33 / 7.0 is about 4.71, which gives 5 weeks or 35
        // days, while 30 gives 28. Dividing by 7 as an integer would cut 33 down to 28. Only a
        // move rounds, so a stored value such as 30 is kept until the slider is touched.
        m_days = std::lround(value / 7.0) * 7;
        refresh();
    });
    column->addWidget(m_daysRow);

    QLabel *note = ui::plainLabel(QStringLiteral("loyaltyNote"), AppFonts::text(12), 0xFF94A3B8, this);
    note->setWordWrap(true);
    note->setText(translate("promo_loyalty_non_retroactive",
                            QStringLiteral("Les changements s'appliquent aux nouvelles réservations.")));
    column->addWidget(note);

    auto *save = new QPushButton(translate("common_save", QStringLiteral("Enregistrer")), this);
    save->setObjectName(QStringLiteral("loyaltySaveButton"));
    // Inside the constructor, save names the button, so the method has to be reached through
    // this->.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    m_guard->addControl(save);
    column->addWidget(save);
    // Gives the rows their first texts and hides the validity row if points never expire.
    refresh();
}

void LoyaltyDialog::open(QWidget *context, QString salonId, cloud::ValueMap stored)
{
    showDesktopDialog(context,
                      translate("promo_loyalty_dialog_title", QStringLiteral("Réglages des points de fidélité")),
                      new LoyaltyDialog(std::move(salonId), std::move(stored)), kWidth);
}

void LoyaltyDialog::refresh()
{
    // Only %1 is replaced and the last percent sign stays, so 5 reads "5%".
    m_cashbackRow->setValueText(QStringLiteral("%1%").arg(m_cashback));
    // Splits the days into weeks and a remainder: 30 gives 30 / 7 = 4 and 30 % 7 = 2, shown by the
    // default text as "4 sem · 2 j". After a slider move the remainder is 0.
    m_daysRow->setValueText(fillPlaceholders(
        translate("promo_loyalty_weeks_days", QStringLiteral("{w} sem · {d} j")),
        {{QStringLiteral("w"), QString::number(m_days / 7)}, {QStringLiteral("d"), QString::number(m_days % 7)}}));
    // The row is only hidden; m_days keeps its value and comes back into view when the switch is
    // turned off.
    m_daysRow->setVisible(!m_neverExpire);
}

QCoro::Task<void> LoyaltyDialog::save()
{
    const QPointer<LoyaltyDialog> self(this);
    const QString salonId = m_salonId;
    // The number of days is saved even when points never expire, so the earlier choice is still
    // stored if expiry is turned on again. The map is built before the first suspension, so later
    // edits do not change this write.
    const cloud::ValueMap config =
        SalonLists::edited(m_stored,
                           cloud::ValueMap{{QStringLiteral("cashbackPercent"), m_cashback},
                                           {QStringLiteral("expirationDays"), m_days},
                                           {QStringLiteral("pointsNeverExpire"), m_neverExpire}});
    const std::function<QCoro::Task<void>()> body = [salonId, config]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.updateSalonField(salonId, QStringLiteral("loyaltyConfig"), config);
    };
    const bool written = co_await m_guard->run(body);
    // Stops without a message if the write did not succeed, leaving the dialog open, or if the
    // dialog was destroyed in the meantime.
    if (!written || !self)
        co_return;
    // Shown before closing because the message takes the dialog as its context widget.
    ui::showTransientMessage(self, translate("promo_loyalty_config_saved", QStringLiteral("Réglages enregistrés")),
                             ui::MessageKind::Success);
    DesktopDialog::close(self);
}
