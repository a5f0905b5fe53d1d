/*
 * Edits the review reward's discount and link, and can also switch the reward on. The fields are
 * filled from the stored map, and save() checks the link, builds the new reward and writes it
 * through the guard. The forceEnable choice made at opening decides both whether an empty link is
 * refused and whether the reward ends up enabled. The dialog closes only after a successful write.
 */
#include "screens/promotions/google_review_dialog.h"

#include "platform/ui/plain_label.h"
#include "screens/promotions/offer_settings.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "widgets/desktop_dialog.h"
#include "widgets/form_field.h"
#include "widgets/write_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kMapsHint = QStringLiteral("https://maps.app.goo.gl/…");

} // namespace

// m_errorBox has to be initialised before m_error, which takes it as parent, so their order of
// declaration in the class matters. The two line edits start without a parent and are handed to
// their FormField in the body.
GoogleReviewDialog::GoogleReviewDialog(QString salonId, cloud::ValueMap stored, bool forceEnable, QWidget *parent)
    : QWidget(parent), m_salonId(std::move(salonId)), m_stored(std::move(stored)), m_forceEnable(forceEnable),
      m_guard(new WriteGuard(this)), m_errorBox(new QFrame(this)),
      m_error(ui::plainLabel(QStringLiteral("reviewError"), AppFonts::text(13), 0xFFDC2626, m_errorBox)),
      m_percent(new QLineEdit), m_link(new QLineEdit)
{
    setObjectName(QStringLiteral("googleReviewDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_errorBox->setObjectName(QStringLiteral("reviewErrorBox"));
    // The rule names the box by its object name because QLabel derives from QFrame: a plain QFrame
    // rule would draw the border and background around the message label as well.
    m_errorBox->setStyleSheet(QStringLiteral(
        "QFrame#reviewErrorBox { background: #FEF2F2; border: 1px solid #FCA5A5; border-radius: 10px; }"));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    m_error->setWordWrap(true);
    errorRow->addWidget(m_error);
    // Stays hidden until save() refuses an empty link.
    m_errorBox->hide();
    column->addWidget(m_errorBox);

    m_percent->setObjectName(QStringLiteral("reviewPercentField"));
    // This is only a hint to input methods and does not stop other characters from a keyboard, so
    // save() passes the raw text through OfferSettings::reviewPercent().
    m_percent->setInputMethodHints(Qt::ImhDigitsOnly);
    m_percent->setText(QString::number(OfferSettings::wholeNumber(m_stored, QStringLiteral("discountPercent"), 10)));
    auto *percentField = new FormField(QStringLiteral("reviewPercentFrame"), m_percent, this);
    percentField->setCaption(translate("promotions_google_review_discount", QStringLiteral("Réduction offerte (%)")));
    column->addWidget(percentField);

    m_link->setObjectName(QStringLiteral("reviewLinkField"));
    const cloud::Value link = m_stored.value(QStringLiteral("googleMapsUrl"));
    // A stored value that is not a string leaves the field empty.
    m_link->setText(link.type() == cloud::Value::Type::String ? link.toString() : QString());
    // A placeholder is not part of text(), so an untouched field still counts as empty in save().
    m_link->setPlaceholderText(kMapsHint);
    auto *linkField = new FormField(QStringLiteral("reviewLinkFrame"), m_link, this);
    linkField->setCaption(translate("promotions_google_review_maps_url", QStringLiteral("Lien Google Maps")));
    column->addWidget(linkField);

    auto *save = new QPushButton(translate("common_save", QStringLiteral("Enregistrer")), this);
    save->setObjectName(QStringLiteral("reviewSaveButton"));
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    m_guard->addControl(save);
    column->addWidget(save);
}

void GoogleReviewDialog::open(QWidget *context, QString salonId, cloud::ValueMap stored, bool forceEnable)
{
    showDesktopDialog(context, translate("promotions_google_review_settings", QStringLiteral("Réglages Avis Google")),
                      new GoogleReviewDialog(std::move(salonId), std::move(stored), forceEnable), kWidth);
}

QCoro::Task<void> GoogleReviewDialog::save()
{
    const QPointer<GoogleReviewDialog> self(this);
    const QString link = m_link->text().trimmed();
    // The link is required only when the dialog was opened to switch the reward on. Opened from
    // the settings button, it accepts an empty link and stores it.
    if (m_forceEnable && link.isEmpty()) {
        m_error->setText(translate("promotions_google_review_url_required",
                                   QStringLiteral("Le lien Google Maps est requis pour activer.")));
        m_errorBox->show();
        co_return;
    }
    // With forceEnable the result is true whatever was stored. Without it, a reward that was off
    // stays off after its discount or link is edited.
    const bool enabled = m_forceEnable || m_stored.value(QStringLiteral("enabled")) == cloud::Value(true);
    const cloud::ValueMap reward{{QStringLiteral("enabled"), enabled},
                                 {QStringLiteral("discountPercent"), OfferSettings::reviewPercent(m_percent->text())},
                                 {QStringLiteral("googleMapsUrl"), link}};
    const QString salonId = m_salonId;
    // The body works on copies of the id and the reward, so it needs nothing from the dialog,
    // which may be destroyed during the write.
    const std::function<QCoro::Task<void>()> body = [salonId, reward]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.updateGoogleReviewReward(salonId, reward);
    };
    const bool written = co_await m_guard->run(body);
    // self is tested because the dialog can disappear while the write is awaited.
    if (written && self)
        DesktopDialog::close(self);
}
