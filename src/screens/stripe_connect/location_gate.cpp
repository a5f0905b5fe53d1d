/*
 * Builds a French address form and, on save, turns the typed address into a position stored in the
 * salon document. save() checks the input, marks the form busy and starts a coroutine that
 * searches for the address and then updates the document. Each failure ends the busy state and
 * shows a message, leaving the typed text in place for another try. A successful write leaves the
 * form busy. The coroutine can outlive the widget, so it checks a guarded pointer before touching
 * the form again.
 */
#include "screens/stripe_connect/location_gate.h"

#include "platform/cloud/database.h"
#include "platform/ui/card.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "services/document_id.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/busy_button.h"
#include "widgets/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLabel = 0xFF475569;
constexpr QRgb kPin = 0xFFE53935;
constexpr QRgb kPaleRed = 0xFFFFEBEE;
constexpr QRgb kErrorRed = 0xFFD32F2F;
constexpr int kMaxWidth = 560;

} // namespace

LocationGate::LocationGate(QString salonId, QWidget *parent) : LocationGate(std::move(salonId), Geocoder(), parent) {}

// The line edits start without a parent and get one in field(). The error label and the save
// button start as null and are made near the end of the body, so setError() and setSaving() must
// not be called before that.
LocationGate::LocationGate(QString salonId, Geocoder geocoder, QWidget *parent)
    : QWidget(parent), m_salonId(std::move(salonId)), m_geocoder(std::move(geocoder)), m_countryCtrl(new QLineEdit),
      m_streetCtrl(new QLineEdit), m_cityCtrl(new QLineEdit), m_postalCodeCtrl(new QLineEdit), m_errorLabel(nullptr),
      m_saveButton(nullptr)
{
    setObjectName(QStringLiteral("locationGate"));
    PageFrame *frame = PageFrame::fill(this, QStringLiteral("locationGate"), 0);
    QWidget *page = frame->page();
    QVBoxLayout *pageColumn = frame->column();
    pageColumn->setContentsMargins(28, 32, 28, 32);

    auto *card = new ui::Card(page);
    card->setObjectName(QStringLiteral("locationGateCard"));
    card->setRadius(16);
    card->setMaximumWidth(kMaxWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Stretches rather than an alignment, so that wrapped texts get their height for the width.
    auto *centring = new QHBoxLayout;
    centring->addStretch(1);
    // With stretch factors 1, 100 and 1 the card takes nearly the whole width of a narrow page.
    // Once it reaches its maximum width, the two outer stretches share the rest equally and keep
    // it centred.
    centring->addWidget(card, 100);
    centring->addStretch(1);
    pageColumn->addLayout(centring);
    // Takes up the spare height, so the card stays at the top of the page.
    pageColumn->addStretch(1);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);

    auto *pin = new QLabel(card);
    pin->setFixedSize(56, 56);
    pin->setAlignment(Qt::AlignCenter);
    pin->setPixmap(MaterialIcon::pixmap(QStringLiteral("location_on"), QColor::fromRgba(kPin), 30));
    ui::showRoundedFill(pin, QColor::fromRgba(kPaleRed), 28);
    column->addWidget(pin, 0, Qt::AlignHCenter);

    // Every text of this form is French, in every interface language.
    auto *title = ui::plainLabel(QStringLiteral("locationGateTitle"), AppFonts::text(20, QFont::Bold), kText, card);
    title->setText(QStringLiteral("Ajoutez d'abord la localisation de votre salon"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto *body = ui::plainLabel(QStringLiteral("locationGateBody"), AppFonts::text(14), kGrey, card);
    body->setText(QStringLiteral(
        "Les paiements par carte nécessitent la position et le pays de votre salon. Renseignez votre adresse "
        "ci-dessous (depuis le mobile, vous pouvez aussi utiliser le GPS sur place pour une position exacte)."));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addSpacing(4);

    column->addWidget(
        field(m_countryCtrl, QStringLiteral("locationCountry"), QStringLiteral("Pays"), QStringLiteral("ex. Maroc")));
    column->addWidget(field(m_streetCtrl, QStringLiteral("locationStreet"), QStringLiteral("Adresse (rue et numéro)"),
                            QStringLiteral("ex. 12 rue Ibnou Mounir")));
    auto *cityRow = new QHBoxLayout;
    cityRow->setSpacing(12);
    // City and postal code share the row's width 3 to 2.
    cityRow->addWidget(
        field(m_cityCtrl, QStringLiteral("locationCity"), QStringLiteral("Ville"), QStringLiteral("ex. Casablanca")),
        3);
    cityRow->addWidget(field(m_postalCodeCtrl, QStringLiteral("locationPostalCode"), QStringLiteral("Code postal"),
                             QStringLiteral("ex. 20000")),
                       2);
    column->addLayout(cityRow);

    m_errorLabel = ui::plainLabel(QStringLiteral("locationError"), AppFonts::text(13), kErrorRed, card);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    m_saveButton = new BusyButton(BusyButton::RingPlace::Icon, card);
    m_saveButton->setObjectName(QStringLiteral("locationSave"));
    m_saveButton->setText(QStringLiteral("Enregistrer la localisation"));
    m_saveButton->setIdleIcon(MaterialIcon::icon(QStringLiteral("check"), Qt::white, 18));
    column->addWidget(m_saveButton);
    connect(m_saveButton, &QPushButton::clicked, this, &LocationGate::save);
}

// Wraps an existing edit with its caption. The box is returned without a parent, so the caller
// must place it in a layout that belongs to the card, which then takes ownership of it and of the
// edit inside.
QWidget *LocationGate::field(QLineEdit *edit, const QString &objectName, const QString &label, const QString &hint)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *caption =
        ui::plainLabel(objectName + QStringLiteral("Label"), AppFonts::text(13, QFont::DemiBold), kLabel, box);
    caption->setText(label);
    column->addWidget(caption);
    edit->setParent(box);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    // A placeholder disappears as soon as text is typed, so the caption also serves as the name
    // read out by assistive tools.
    edit->setAccessibleName(label);
    column->addWidget(edit);
    return box;
}

// Keeps the stored error and the label in step; nullopt clears the text and hides the label, so it
// takes no room in the column.
void LocationGate::setError(std::optional<QString> text)
{
    m_error = std::move(text);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

// The flag is what save() tests against a second start, and the button shows the same state.
// Change both through this method.
void LocationGate::setSaving(bool saving)
{
    m_saving = saving;
    m_saveButton->setBusy(saving);
}

void LocationGate::save()
{
    // Stops a second click from starting another search and write while the first is under way.
    if (m_saving)
        return;
    const QString country = m_countryCtrl->text().trimmed();
    const QString street = m_streetCtrl->text().trimmed();
    const QString city = m_cityCtrl->text().trimmed();
    const QString postalCode = m_postalCodeCtrl->text().trimmed();
    // Street and postal code are optional. This check comes before setSaving(), so the early
    // return leaves the form usable.
    if (city.isEmpty() || country.isEmpty()) {
        setError(QStringLiteral("Renseignez au moins la ville et le pays."));
        return;
    }
    QStringList parts;
    // Empty parts are skipped so that no stray separators appear: postal code "20000", city
    // "Casablanca" and country "Maroc" without a street give "20000, Casablanca, Maroc".
    for (const QString &part : {street, postalCode, city, country}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    const QString address = parts.join(QStringLiteral(", "));
    setSaving(true);
    setError(std::nullopt);

    // The postal code gets no field of its own; it is stored as part of the address text.
    const cloud::ValueMap typed{
        {QStringLiteral("address"), address}, {QStringLiteral("city"), city}, {QStringLiteral("country"), country}};
    // The lambda captures nothing and takes its data as parameters, because a coroutine copies its
    // parameters into its own frame. Captures would live in the lambda object, which is gone at
    // the end of this statement, while the coroutine is still waiting for the search.
    [](QPointer<LocationGate> self, Geocoder geocoder, QString salonId, QString addressText,
       cloud::ValueMap located) -> QCoro::Task<void> {
        try {
            const GeocodingResult found = co_await geocoder.search(addressText);
            // The form may have been destroyed during the search. In that case nothing is written
            // to the salon.
            if (!self)
                co_return;
            if (found.outcome == GeocodingResult::Outcome::NotFound) {
                self->setSaving(false);
                self->setError(QStringLiteral("Adresse introuvable. Vérifiez la saisie (ville + pays)."));
                co_return;
            }
            if (found.outcome == GeocodingResult::Outcome::Unreadable) {
                self->setSaving(false);
                self->setError(QStringLiteral("Localisation impossible pour cette adresse."));
                co_return;
            }
            const cloud::DocumentReference salon =
                cloud::Database::instance().doc(documentPath(QStringLiteral("salons"), salonId));
            // Position and address go out in one update, so the salon document gets them together.
            cloud::ValueMap fields = located;
            fields.insert(QStringLiteral("latitude"), found.latitude);
            fields.insert(QStringLiteral("longitude"), found.longitude);
            co_await salon.update(fields);
            // Stays busy until the salon's next emission makes the page replace the form.
        } catch (...) {
            // Covers a failure of the search as well as of the write, and the form may have gone
            // during either.
            if (!self)
                co_return;
            self->setSaving(false);
            self->setError(QStringLiteral("Erreur : ") + failureMessage(std::current_exception()));
        }
    }(this, m_geocoder, m_salonId, address, typed);
}
