/*
 * Builds a form with the name, address and city of a salon and hands the edited texts to a
 * callback given by the caller. A click on the button starts submit(), which runs the callback
 * through the write guard and closes the surrounding dialog only if the guard reports success. The
 * salon is read in the constructor alone, so later changes to it do not reach an open form.
 */
#include "screens/salon/salon_info_form.h"

#include "models/salon_model.h"
#include "platform/ui/plain_label.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kLabel = 0xFF64748B;

// The caption's object name is built from the field's: "salonCityField" gets a caption named
// "salonCityFieldLabel". Both widgets belong to `parent`; the returned edit is what submit() reads
// later.
QLineEdit *field(const QString &objectName, const QString &label, const QString &value, QVBoxLayout *layout,
                 QWidget *parent)
{
    QLabel *caption =
        ui::plainLabel(objectName + QStringLiteral("Label"), AppFonts::text(13, QFont::DemiBold), kLabel, parent);
    caption->setText(label);
    auto *edit = new QLineEdit(value, parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(label);
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    layout->addSpacing(8);
    return edit;
}

} // namespace

SalonInfoForm::SalonInfoForm(const SalonModel &salon, Save save, QWidget *parent)
    : QWidget(parent), m_save(std::move(save)), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("salonInfoForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_name = field(QStringLiteral("salonNameField"), translate("salon_salon_name", QStringLiteral("Nom du salon")),
                   salon.name, layout, this);
    m_address = field(QStringLiteral("salonAddressField"), translate("salon_address", QStringLiteral("Adresse")),
                      salon.address, layout, this);
    m_city = field(QStringLiteral("salonCityField"), translate("salon_city", QStringLiteral("Ville")), salon.city,
                   layout, this);
    m_saveButton = new QPushButton(translate("common_save", QStringLiteral("Enregistrer")), this);
    m_saveButton->setObjectName(QStringLiteral("salonInfoSaveButton"));
    layout->addSpacing(8);
    layout->addWidget(m_saveButton);
    m_guard->addControl(m_saveButton);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { submit(); });
}

QCoro::Task<void> SalonInfoForm::submit()
{
    // The form can be destroyed while the write is pending. The pointer then turns null, so no
    // member may be touched after the co_await without testing it.
    const QPointer<SalonInfoForm> self(this);
    try {
        // Nothing is checked: an empty field is saved empty.
        const QString name = m_name->text().trimmed();
        const QString address = m_address->text().trimmed();
        const QString city = m_city->text().trimmed();
        const Save save = m_save;
        // Tasks are made in statements of their own, never inside a co_await expression.
        QCoro::Task<bool> running = m_guard->run([save, name, address, city] { return save(name, address, city); });
        const bool saved = co_await std::move(running);
        if (self && saved)
            DesktopDialog::close(self);
    } catch (...) {}
}
