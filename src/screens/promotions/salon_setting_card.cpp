/*
 * Feeds a setting card from the owner's salon: an emission updates m_salon, and refresh() then
 * hides the card or hands the salon to the subclass. Clicks go the other way, from the base
 * class's signals to the subclass's hooks.
 */
#include "screens/promotions/salon_setting_card.h"

#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/toggle_switch.h"
#include "providers/owner_providers.h"
#include "widgets/write_guard.h"

#include <QPushButton>

SalonSettingCard::SalonSettingCard(const QString &objectName, const QString &icon, QRgb tint, QRgb iconColor,
                                   QWidget *parent)
    : SettingCard(objectName, icon, tint, iconColor, parent), m_guard(new WriteGuard(this))
{
    m_guard->addControl(switchButton());
    m_guard->addControl(configureButton());
    // The hook is looked up at the click, after construction, so the subclass's version runs. The
    // returned task is dropped, but a QCoro task has started by then and carries on.
    connect(this, &SettingCard::switchRequested, this, [this](bool on) { switchTo(on); });
    connect(this, &SettingCard::configureRequested, this, [this] {
        if (m_salon)
            configure(*m_salon);
    });
}

void SalonSettingCard::followSalon(state::Container &container)
{
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            state::keepLatest(m_salon, value);
            refresh();
        },
        true);
    ui::retranslateWith(this, [this] { refresh(); });
}

void SalonSettingCard::refresh()
{
    setVisible(m_salon.has_value());
    if (m_salon)
        showSalon(*m_salon);
}
