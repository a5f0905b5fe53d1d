/*
 * Builds the salon page once and refills it from m_salon. refresh() sets the translated texts and
 * ends in setSalon(), which redraws the information, hours and photos. Edits start in a dialog or
 * the file picker and meet in saveEdited(), which writes to the database, shows the salon that
 * comes back and invalidates the owner's salon provider. The save steps hold the page through a
 * QPointer, since it may be destroyed while they wait, and check it again before touching it.
 */
#include "screens/salon/salon_content.h"

#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/storage/storage.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/file_picker.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/transient_message.h"
#include "providers/desktop_nav_provider.h"
#include "providers/owner_providers.h"
#include "screens/salon/hour_row.h"
#include "screens/salon/opening_hours_editor.h"
#include "screens/salon/photo_tile.h"
#include "screens/salon/salon_info_form.h"
#include "screens/salon/working_week.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "utils/fixed_point.h"
#include "widgets/desktop_dialog.h"
#include "widgets/titled_card.h"
#include "widgets/write_guard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kAccent = 0xFF558148;
constexpr QRgb kPaleGreen = 0xFFF3F8F1;
constexpr int kPaymentsPage = 14;
constexpr int kBlockGap = 24;
constexpr int kInfoLabelWidth = 110;
constexpr int kPhotoGap = 12;
constexpr int kHoursCardMinimumWidth = 270;

// The order has to match WorkingWeek::kDayKeys: the same index picks the translation key here and
// the stored day key there, both in dayLabel() and in dayKey().
const std::array<const char *, 7> kDayLabelKeys{"day_monday", "day_tuesday",  "day_wednesday", "day_thursday",
                                                "day_friday", "day_saturday", "day_sunday"};

QString dayLabel(std::size_t day)
{
    return translate(kDayLabelKeys[day], WorkingWeek::kDayKeys[day]);
}

QToolButton *iconButton(const QString &objectName, const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(icon, AppTheme::scheme().primary, 22));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(36, 36);
    // A radius of 18 on a button of 36 makes the hover background a circle. The disabled rule
    // comes last because it weighs as much as the hover rule: the later one wins, and a disabled
    // button under the pointer stays plain.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(0,0,0,18); }"
                                         "QToolButton:disabled { background: transparent; }"));
    return button;
}

void setTip(QWidget *widget, const QString &text)
{
    // The button shows no text, so the tip also serves as its name for screen readers.
    widget->setToolTip(text);
    widget->setAccessibleName(text);
}

// The title is taken by value, so that the coroutine still owns it while the dialog is open. The
// callers drop the task, so an exception has nowhere to go and ends here. The dialog's result is
// ignored: the bodies save through the callbacks they were given.
QCoro::Task<void> openDialog(QWidget *context, QString title, QWidget *body, int width)
{
    try {
        QCoro::Task<std::optional<QVariant>> dialog = showDesktopDialog(context, title, body, width);
        co_await std::move(dialog);
    } catch (...) {}
}

} // namespace

SalonContent::SalonContent(state::Container &container, SalonModel salon, QWidget *parent)
    : QWidget(parent), m_container(container), m_salon(std::move(salon)), m_uploads(new WriteGuard(this))
{
    setObjectName(QStringLiteral("salonContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kBlockGap);

    // Title line.
    auto *titleLine = new QHBoxLayout;
    // Level with the cards' panels, inside their shadows.
    titleLine->setContentsMargins(ui::Card::kShadowMargin, 0, ui::Card::kShadowMargin, 0);
    m_title = ui::plainLabel(QStringLiteral("salonTitle"), AppFonts::display(28, QFont::Bold), kText, this);
    titleLine->addWidget(m_title, 1);
    m_editButton = new QPushButton(this);
    m_editButton->setObjectName(QStringLiteral("salonEditButton"));
    m_editButton->setIcon(MaterialIcon::icon(QStringLiteral("edit"), Qt::white, 18));
    titleLine->addWidget(m_editButton, 0, Qt::AlignVCenter);
    layout->addLayout(titleLine);
    connect(m_editButton, &QPushButton::clicked, this, &SalonContent::editSalonInfo);

    // Information beside the opening hours.
    m_infoCard = new TitledCard(QStringLiteral("salonInfoCard"), this);
    auto *infoBody = new QWidget;
    auto *infoGrid = new QGridLayout(infoBody);
    infoGrid->setContentsMargins(0, 0, 0, 0);
    infoGrid->setHorizontalSpacing(12);
    infoGrid->setVerticalSpacing(14);
    infoGrid->setColumnStretch(2, 1);
    // Five rows in a fixed order: name, address, city, category, rating. The icons and names here,
    // the labels in refresh() and the values in showInfo() are matched by index alone, so a new or
    // moved row has to change in all of them.
    const std::array<const char *, 5> icons{"store", "location_on", "location_city", "category", "star"};
    const std::array<const char *, 5> names{"Name", "Address", "City", "Category", "Rating"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        auto *icon = new QLabel(infoBody);
        icon->setPixmap(MaterialIcon::pixmap(QLatin1String(icons[i]), QColor::fromRgba(kAccent), 20));
        infoGrid->addWidget(icon, int(i), 0);
        m_infoLabels[i] = ui::plainLabel(QStringLiteral("salonInfoLabel") + QLatin1String(names[i]), AppFonts::text(14),
                                         kGrey, infoBody);
        m_infoLabels[i]->setFixedWidth(kInfoLabelWidth);
        infoGrid->addWidget(m_infoLabels[i], int(i), 1);
        // The value sits in the one column that stretches, and is elided when the card is too
        // narrow for it.
        m_infoValues[i] = ui::elidedLabel(QStringLiteral("salonInfo") + QLatin1String(names[i]),
                                          AppFonts::text(14, QFont::DemiBold), kText, infoBody);
        infoGrid->addWidget(m_infoValues[i], int(i), 2);
    }
    m_infoCard->setContent(infoBody);

    m_hoursCard = new TitledCard(QStringLiteral("salonHoursCard"), this);
    m_editHoursButton = iconButton(QStringLiteral("salonEditHoursButton"), QStringLiteral("edit"), m_hoursCard);
    m_hoursCard->setTrailing(m_editHoursButton);
    connect(m_editHoursButton, &QToolButton::clicked, this, &SalonContent::showEditHoursDialog);
    auto *hoursBody = new QWidget;
    auto *hoursColumn = new QVBoxLayout(hoursBody);
    hoursColumn->setContentsMargins(0, 0, 0, 0);
    hoursColumn->setSpacing(10);
    // Row i stands for day key i, the order in which showHours() fills the rows.
    for (std::size_t i = 0; i < m_hourRows.size(); ++i) {
        m_hourRows[i] = new HourRow(WorkingWeek::kDayKeys[i], hoursBody);
        hoursColumn->addWidget(m_hourRows[i]);
    }
    m_hoursCard->setContent(hoursBody);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(kBlockGap);
    // Two thirds and one third, the hours keeping room for their longest line.
    m_infoCard->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_hoursCard->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Both cards ignore their preferred width, so the stretch factors decide until this minimum is
    // reached. At a page width of 834 the gap leaves 810 and a third of it is 270; on a narrower
    // page the hours stay at 270 and the information card gives way.
    m_hoursCard->setMinimumWidth(kHoursCardMinimumWidth);
    cards->addWidget(m_infoCard, 2, Qt::AlignTop);
    cards->addWidget(m_hoursCard, 1, Qt::AlignTop);
    layout->addLayout(cards);

    // Photos.
    m_photosCard = new TitledCard(QStringLiteral("salonPhotosCard"), this);
    auto *photoActions = new QWidget(m_photosCard);
    auto *actionsRow = new QHBoxLayout(photoActions);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(6);
    m_uploadProgress = new ui::ProgressRing(photoActions);
    m_uploadProgress->setObjectName(QStringLiteral("salonUploadProgress"));
    m_uploadProgress->setDiameter(20);
    m_uploadProgress->setStrokeWidth(2.5);
    m_uploadProgress->hide();
    actionsRow->addWidget(m_uploadProgress);
    m_addImageButton =
        iconButton(QStringLiteral("salonAddImageButton"), QStringLiteral("add_photo_alternate"), photoActions);
    actionsRow->addWidget(m_addImageButton);
    m_photosCard->setTrailing(photoActions);
    // The guard holds the button during an upload, and its busy signal shows and hides the ring
    // beside it.
    m_uploads->addControl(m_addImageButton);
    connect(m_uploads, &WriteGuard::busyChanged, m_uploadProgress, &QWidget::setVisible);
    connect(m_addImageButton, &QToolButton::clicked, this, &SalonContent::addImage);

    auto *photosBody = new QWidget;
    auto *photosColumn = new QVBoxLayout(photosBody);
    photosColumn->setContentsMargins(0, 0, 0, 0);
    m_strip = new QScrollArea(photosBody);
    m_strip->setObjectName(QStringLiteral("salonPhotoStrip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas grows with the visible area; when the fixed-size tiles need more room than that,
    // the strip scrolls sideways.
    m_strip->setWidgetResizable(true);
    // A tile of 160 gives a strip of 174. The horizontal scroll bar takes its height out of the
    // strip, and the vertical one is switched off.
    m_strip->setFixedHeight(PhotoTile::kSize.height() + 14);
    auto *stripCanvas = new QWidget;
    stripCanvas->setObjectName(QStringLiteral("salonPhotoCanvas"));
    m_stripRow = new QHBoxLayout(stripCanvas);
    m_stripRow->setContentsMargins(0, 0, 0, 0);
    m_stripRow->setSpacing(kPhotoGap);
    // The stretch pushes the photos to the start of the row. It must stay the last item:
    // showPhotos() inserts the tiles before it and stops clearing when it alone is left.
    m_stripRow->addStretch(1);
    m_strip->setWidget(stripCanvas);
    photosColumn->addWidget(m_strip);
    m_noImages = ui::plainLabel(QStringLiteral("salonNoImages"), AppFonts::text(14), kLightGrey, photosBody);
    photosColumn->addWidget(m_noImages);
    m_photosCard->setContent(photosBody);
    layout->addWidget(m_photosCard);

    // Card payments.
    m_paymentsCard = new TitledCard(QStringLiteral("salonPaymentsCard"), this);
    auto *paymentsBody = new QWidget;
    auto *paymentsRow = new QHBoxLayout(paymentsBody);
    paymentsRow->setContentsMargins(0, 0, 0, 0);
    paymentsRow->setSpacing(16);
    auto *cardIcon = new QLabel(paymentsBody);
    cardIcon->setFixedSize(48, 48);
    cardIcon->setAlignment(Qt::AlignCenter);
    cardIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("credit_card"), QColor::fromRgba(kAccent), 26));
    ui::showRoundedFill(cardIcon, QColor::fromRgba(kPaleGreen), 12);
    paymentsRow->addWidget(cardIcon, 0, Qt::AlignTop);
    m_paymentsText = ui::plainLabel(QStringLiteral("salonPaymentsText"), AppFonts::text(14), kGrey, paymentsBody);
    m_paymentsText->setWordWrap(true);
    paymentsRow->addWidget(m_paymentsText, 1);
    m_configureButton = new QPushButton(paymentsBody);
    m_configureButton->setObjectName(QStringLiteral("salonConfigurePaymentsButton"));
    paymentsRow->addWidget(m_configureButton, 0, Qt::AlignVCenter);
    m_paymentsCard->setContent(paymentsBody);
    layout->addWidget(m_paymentsCard);
    // Leads to another page by setting the navigation provider; nothing about payments is changed
    // here.
    connect(m_configureButton, &QPushButton::clicked, this,
            [this] { m_container.set(desktopNavProvider, kPaymentsPage); });
    layout->addStretch(1);

    // Registered last, because refresh() touches nearly every widget made above and needs their
    // pointers set.
    ui::retranslateWith(this, [this] { refresh(); });
}

void SalonContent::setSalon(SalonModel salon)
{
    // The new salon is stored first, as the three methods below read m_salon and take no argument.
    m_salon = std::move(salon);
    showInfo();
    showHours();
    showPhotos();
}

// Turns a day label back into the key used in the stored hours, by comparing it with the labels of
// the current language. A label made in another language may find no match; it then comes back in
// lower case, which is a key only if the hours happen to use that spelling.
QString SalonContent::dayKey(const QString &label)
{
    for (std::size_t i = 0; i < kDayLabelKeys.size(); ++i) {
        if (label == dayLabel(i))
            return WorkingWeek::kDayKeys[i];
    }
    return label.toLower();
}

// Sets the texts that depend on the language alone, then redraws the parts that mix translations
// with the salon's data.
void SalonContent::refresh()
{
    m_title->setText(translate("salon_title", QStringLiteral("Velora")));
    m_editButton->setText(translate("common_edit", QStringLiteral("Modifier")));
    m_infoCard->setTitle(translate("salon_info", QStringLiteral("Informations")));
    const std::array<QString, 5> labels{
        translate("salon_name", QStringLiteral("Nom")), translate("salon_address", QStringLiteral("Adresse")),
        translate("salon_city", QStringLiteral("Ville")), translate("salon_category", QStringLiteral("Catégorie")),
        translate("salon_rating", QStringLiteral("Note"))};
    for (std::size_t i = 0; i < labels.size(); ++i)
        m_infoLabels[i]->setText(labels[i]);
    m_hoursCard->setTitle(translate("salon_hours", QStringLiteral("Horaires")));
    setTip(m_editHoursButton, translate("salon_edit_hours", QStringLiteral("Modifier les horaires")));
    setTip(m_addImageButton, translate("salon_add_image", QStringLiteral("Ajouter une image")));
    m_noImages->setText(translate("salon_no_images", QStringLiteral("Aucune image.")));
    m_paymentsCard->setTitle(translate("stripe_connect.title", QStringLiteral("Paiements par carte")));
    m_paymentsText->setText(
        translate("stripe_connect.intro_body",
                  QStringLiteral("Connectez Stripe Express pour accepter les paiements par carte "
                                 "(acompte ou montant total) pour les réservations et la boutique.")));
    m_configureButton->setText(translate("stripe_connect.configure_cta", QStringLiteral("Configurer")));
    // The forward arrow points the way of reading.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_configureButton->setIcon(MaterialIcon::icon(
        rightToLeft ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"), Qt::white, 18));
    // The argument is a copy of m_salon, made before setSalon() assigns to it, so the member is
    // never moved into itself. The call is needed on a language change too: the review count, the
    // day names and the photo title are translated there.
    setSalon(m_salon);
}

void SalonContent::showInfo()
{
    // The count is put in after the translation, so each language can place it where it likes.
    // With the default text, a rating of 4.5 and 12 reviews read "4.5 (12 avis)".
    const QString reviews = fillPlaceholders(translate("salon_n_reviews", QStringLiteral("{count} avis")),
                                             {{QStringLiteral("count"), QString::number(m_salon.reviewCount)}});
    const std::array<QString, 5> values{m_salon.name, m_salon.address, m_salon.city, m_salon.category,
                                        fixedHalfAwayFromZero(m_salon.rating, 1) + QStringLiteral(" (") + reviews
                                            + QLatin1Char(')')};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_infoValues[i]->setText(values[i]);
}

void SalonContent::showHours()
{
    // One column for the day names, as wide as the longest of them.
    int dayWidth = 0;
    for (std::size_t i = 0; i < m_hourRows.size(); ++i) {
        const QString label = dayLabel(i);
        // The hours are looked up by the stored key, not by the translated label. The label must
        // be set before the width is measured on the next line.
        m_hourRows[i]->setDay(label, m_salon.workingHours.value(dayKey(label)));
        dayWidth = qMax(dayWidth, m_hourRows[i]->dayTextWidth());
    }
    for (HourRow *row : m_hourRows)
        row->setDayWidth(dayWidth + 12);
}

void SalonContent::showPhotos()
{
    // The title and the choice between strip and notice come before the early return, so they
    // follow a language change even when the photos are the same.
    m_photosCard->setTitle(translate("salon_images", QStringLiteral("Images")) + QStringLiteral(" (")
                           + QString::number(m_salon.images.size()) + QLatin1Char(')'));
    const bool any = !m_salon.images.isEmpty();
    m_strip->setVisible(any);
    m_noImages->setVisible(!any);
    // The same photos keep their tiles, and their loaded images.
    if (m_salon.images == m_shownImages)
        return;
    // Remembered for the next comparison, which looks at the order as well: the same addresses in
    // another order rebuild the strip.
    m_shownImages = m_salon.images;
    // Stops at one item, the stretch at the end. Taking from the front leaves that one in place.
    while (m_stripRow->count() > 1) {
        QLayoutItem *item = m_stripRow->takeAt(0);
        // takeAt() hands over the layout item but does not delete the widget in it, so both are
        // released here. The tile goes through deleteLater(), which puts off its end until control
        // is back in the event loop.
        if (QWidget *tile = item->widget())
            tile->deleteLater();
        delete item;
    }
    // Each tile is inserted at its own index: three photos take places 0, 1 and 2 and push the
    // stretch to 3.
    for (qsizetype i = 0; i < m_shownImages.size(); ++i)
        m_stripRow->insertWidget(int(i), new PhotoTile(m_shownImages[i], m_strip->widget()));
}

void SalonContent::editSalonInfo()
{
    // The form works from the salon as it is now. Its callback holds a QPointer instead of `this`,
    // so a save asked for after the page is gone is noticed in saveInfo().
    auto *form =
        new SalonInfoForm(m_salon, [self = QPointer<SalonContent>(this)](QString name, QString address, QString city) {
            return saveInfo(self, std::move(name), std::move(address), std::move(city));
        });
    openDialog(this, translate("salon_edit_salon", QStringLiteral("Modifier le salon")), form,
               DesktopDialog::kDefaultWidth);
}

void SalonContent::showEditHoursDialog()
{
    // The editor gets a week read from the stored hours at this moment; changes in it reach
    // m_salon only by way of saveHours().
    auto *editor = new OpeningHoursEditor(
        WorkingWeek::fromStored(m_salon.workingHours),
        [self = QPointer<SalonContent>(this)](WorkingWeek week) { return saveHours(self, std::move(week)); });
    openDialog(this, translate("salon_edit_hours", QStringLiteral("Modifier les horaires")), editor,
               OpeningHoursEditor::kDialogWidth);
}

// Works on the page through a pointer passed by value, so the check and the arguments live in the
// coroutine frame. With the page gone it ends normally and writes nothing. A failed save is not
// caught here and reaches the caller that awaits the task.
QCoro::Task<void> SalonContent::saveInfo(QPointer<SalonContent> content, QString name, QString address, QString city)
{
    if (!content)
        co_return;
    // The edit sets three fields and leaves the rest of the salon it is given as they are. The
    // strings are copied into it, so it can run later, inside the save.
    QCoro::Task<void> saving = content->saveEdited([name, address, city](SalonModel &salon) {
        salon.name = name;
        salon.address = address;
        salon.city = city;
    });
    co_await std::move(saving);
}

QCoro::Task<void> SalonContent::saveHours(QPointer<SalonContent> content, WorkingWeek week)
{
    if (!content)
        co_return;
    // The week is merged into the hours of the salon passed to the edit, not into those shown on
    // the page. What becomes of entries the week does not cover is up to mergedInto().
    QCoro::Task<void> saving =
        content->saveEdited([week](SalonModel &salon) { salon.workingHours = week.mergedInto(salon.workingHours); });
    co_await std::move(saving);
}

// Uploads first and records the address afterwards, so the salon does not list a photo whose
// upload failed. An error in either step is shown as a message and goes no further, which means
// the guard in uploadImage() sees a normal end.
QCoro::Task<void> SalonContent::uploadTo(QPointer<SalonContent> content, QString objectPath, QString localFile)
{
    try {
        const storage::Storage store = storage::Storage::instance();
        QCoro::Task<QString> upload = store.putFile(objectPath, localFile);
        const QString address = co_await std::move(upload);
        // The page may have closed during the upload; the address is then not added to the salon.
        if (!content)
            co_return;
        // Appends to the list of the salon being saved, so the new photo comes last.
        QCoro::Task<void> saving = content->saveEdited([address](SalonModel &salon) { salon.images.append(address); });
        co_await std::move(saving);
    } catch (...) {
        // An object already uploaded stays in storage, unreferenced.
        if (content)
            ui::showTransientMessage(content,
                                     translate("salon_upload_error", QStringLiteral("Erreur upload"))
                                         + QStringLiteral(": ") + failureMessage(std::current_exception()),
                                     ui::MessageKind::Error);
    }
}

void SalonContent::addImage()
{
    // The task is dropped here, as a click has nothing to wait for; uploadImage() goes on by
    // itself and catches its own exceptions.
    uploadImage();
}

QCoro::Task<void> SalonContent::uploadImage()
{
    const QPointer<SalonContent> self(this);
    try {
        // One photo at a time: the button stays disabled until this one is stored or failed.
        if (m_uploads->isBusy())
            co_return;
        const std::optional<QString> file = co_await ui::pickImageFile(this);
        // Checked again after the picker: the page may be gone, no file may have been chosen, or
        // another upload may have begun, since the guard is not yet busy while the picker is open.
        if (!self || !file || self->m_uploads->isBusy())
            co_return;
        // The time in milliseconds tells a salon's photos apart: salon "abc" at 1000 gives
        // "salon_images/abc/1000.jpg". The ending is the same whatever file was picked.
        const QString objectPath =
            QStringLiteral("salon_images/%1/%2.jpg").arg(self->m_salon.id).arg(Clock::now().toMSecsSinceEpoch());
        const QString localFile = *file;
        // Tasks are made in statements of their own, never inside a co_await expression.
        QCoro::Task<bool> running =
            self->m_uploads->run([self, objectPath, localFile] { return uploadTo(self, objectPath, localFile); });
        co_await std::move(running);
    } catch (...) {}
}

// The one way to the database for the information, the hours and the photos: a caller passes a
// change to make, not a finished salon. Errors are left to the caller.
QCoro::Task<void> SalonContent::saveEdited(std::function<void(SalonModel &)> edit)
{
    const QPointer<SalonContent> self(this);
    // A local of the coroutine, so it lives in the frame until the save has finished.
    const DatabaseService database;
    QCoro::Task<SalonModel> saving = database.saveSalon(m_salon.id, std::move(edit));
    const SalonModel saved = co_await std::move(saving);
    if (!self)
        co_return;
    // Shows the salon as the save returned it, without waiting for the provider. The invalidation
    // comes after, so that other users of the provider get the stored data as well.
    self->setSalon(saved);
    self->m_container.invalidate(ownerSalonProvider);
}
