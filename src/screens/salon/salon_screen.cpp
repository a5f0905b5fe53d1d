/*
 * Switches a stack of four pages to match the asynchronous value of the owner's salon. The
 * constructor builds the pages and then listens to the provider, whose values all go through
 * showSalon(). The profile widget is created for the first salon and from then on updated in
 * place, even after another page has been on show.
 */
#include "screens/salon/salon_screen.h"

#include "platform/state/cells.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/salon/salon_content.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/page_frame.h"

#include <QLabel>
#include <QStackedLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kPaleGrey = 0xFFCBD5E1;

} // namespace

SalonScreen::SalonScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_states(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("salonScreen"));
    PageFrame::paintBackground(this);

    auto *ring = new ui::ProgressRing;
    ring->setObjectName(QStringLiteral("salonLoading"));
    m_loading = ui::centredPage({ring});

    m_error = ui::plainLabel(QStringLiteral("salonError"), AppFonts::text(15), kText, nullptr);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);

    auto *shop = new QLabel;
    shop->setPixmap(MaterialIcon::pixmap(QStringLiteral("store"), QColor::fromRgba(kPaleGrey), 64));
    m_noSalonTitle =
        ui::plainLabel(QStringLiteral("salonNotConfigured"), AppFonts::text(18, QFont::DemiBold), kText, nullptr);
    m_noSalonHint = ui::plainLabel(QStringLiteral("salonConfigureMobile"), AppFonts::text(14), kGrey, nullptr);
    m_noSalon = ui::centredPage({shop, m_noSalonTitle, m_noSalonHint});

    auto *frame = new PageFrame(QStringLiteral("salon"), 0);
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The profile is added to this inner page, while the stack holds the frame around it. That is
    // why the profile is brought up by index and not by widget.
    m_page = frame->page();

    // The order fixes the indexes: 0 loading, 1 error, 2 no salon, 3 profile. showSalon() and
    // content() use 1 and 3 as plain numbers, so a page inserted earlier in the stack means
    // changing them too.
    m_states->addWidget(m_loading);
    m_states->addWidget(ui::centredPage({m_error}));
    m_states->addWidget(m_noSalon);
    m_states->addWidget(frame);

    ui::retranslateWith(this, [this] { showTexts(); });
    // Listening starts after the stack is filled, because showSalon() uses the pages and labels
    // built above.
    m_container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) { showSalon(salon); }, true);
}

SalonContent *SalonScreen::content() const
{
    // The pointer alone is not enough: m_content outlives a switch to another page. After a salon
    // and then an error the widget still exists, but the index is 1 and the result is null.
    return m_states->currentIndex() == 3 ? m_content.data() : nullptr;
}

void SalonScreen::showTexts()
{
    m_noSalonTitle->setText(translate("salon_not_configured", QStringLiteral("Salon non configuré")));
    m_noSalonHint->setText(
        translate("salon_configure_mobile", QStringLiteral("Configurez votre salon depuis l'application mobile.")));
}

void SalonScreen::showSalon(const state::AsyncValue<std::optional<SalonModel>> &salon)
{
    // A reload (after a save, or a new sign-in delivery) keeps the salon on show.
    salon.when(
        [this](const std::optional<SalonModel> &value) {
            // An empty optional is a successful answer without a salon, distinct from loading and
            // failure. An existing m_content is kept for a salon that arrives later.
            if (!value) {
                m_states->setCurrentWidget(m_noSalon);
                return 0;
            }
            // The QPointer is null before the first salon and again if the widget was destroyed;
            // in both cases a new one is built.
            if (m_content) {
                m_content->setSalon(*value);
            } else {
                m_content = new SalonContent(m_container, *value, m_page);
                m_page->layout()->addWidget(m_content);
            }
            m_states->setCurrentIndex(3);
            return 0;
        },
        [this](std::exception_ptr error) {
            m_error->setText(errorLine(error));
            m_states->setCurrentIndex(1);
            return 0;
        },
        [this] {
            m_states->setCurrentWidget(m_loading);
            return 0;
        });
}
