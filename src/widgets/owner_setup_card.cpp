/*
 * Shows the salon owner's remaining setup steps as a card that can be collapsed. Each list from
 * setupTasksProvider is stored in m_tasks and drawn by rebuildRows, which ends in refresh; refresh
 * derives visibility, badge and chevron from m_tasks and m_collapsed. Clicking a row writes a page
 * index to desktopNavProvider. Clicking its cross starts dismiss, which leaves m_tasks alone and
 * waits for the provider to send a changed list.
 */
#include "widgets/owner_setup_card.h"

#include "platform/settings/preferences.h"
#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "providers/desktop_nav_provider.h"
#include "providers/owner_providers.h"
#include "providers/setup_tasks_provider.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kTitle = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kDivider = 0xFFF1F5F9;

// What one row shows. The texts are translated when the value is made, so it must not be kept
// across a language change.
struct TileMeta
{
    QString icon;
    QRgb color;
    QRgb background;
    QString title;
    QString subtitle;
};

// Maps a step to its look and its texts. The switch has no default label, which lets a compiler
// warn when a new key lacks a case.
TileMeta metaOf(SetupTaskKey key)
{
    switch (key) {
    case SetupTaskKey::googleReview:
        return {QStringLiteral("star_border"), 0xFFCA8A04, 0xFFFEF9C3,
                translate("owner_setup_google_title", QStringLiteral("Activer les récompenses avis Google")),
                translate("owner_setup_google_sub", QStringLiteral("Obtenez plus d'avis en offrant une réduction"))};
    case SetupTaskKey::firstPromo:
        return {QStringLiteral("local_offer"), 0xFFDB2777, 0xFFFCE7F3,
                translate("owner_setup_promo_title", QStringLiteral("Créer votre première promo")),
                translate("owner_setup_promo_sub", QStringLiteral("Attirez de nouveaux clients avec une offre"))};
    case SetupTaskKey::firstProduct:
        return {QStringLiteral("shopping_bag"), 0xFF16A34A, 0xFFDCFCE7,
                translate("owner_setup_product_title", QStringLiteral("Ajouter vos premiers produits")),
                translate("owner_setup_product_sub", QStringLiteral("Vendez via votre boutique"))};
    case SetupTaskKey::firstPack:
        return {QStringLiteral("inventory_2"), 0xFF0D9488, 0xFFCCFBF1,
                translate("owner_setup_pack_title", QStringLiteral("Créer votre premier pack")),
                translate("owner_setup_pack_sub", QStringLiteral("Regroupez des prestations à prix réduit"))};
    case SetupTaskKey::salonImages:
        return {QStringLiteral("photo_library"), 0xFF7C3AED, 0xFFEDE9FE,
                translate("owner_setup_images_title", QStringLiteral("Ajouter des photos de votre salon")),
                translate("owner_setup_images_sub", QStringLiteral("Au moins 3 photos recommandées"))};
    case SetupTaskKey::team:
        return {QStringLiteral("group"), 0xFF0891B2, 0xFFCFFAFE,
                translate("owner_setup_team_title", QStringLiteral("Ajouter des membres à votre équipe")),
                translate("owner_setup_team_sub", QStringLiteral("Permettez à vos collaborateurs d'accéder à l'app"))};
    case SetupTaskKey::loyalty:
        return {QStringLiteral("card_giftcard"), 0xFFEA580C, 0xFFFFEDD5,
                translate("owner_setup_loyalty_title", QStringLiteral("Activer la fidélité")),
                translate("owner_setup_loyalty_sub", QStringLiteral("Fidélisez vos clients avec des points"))};
    case SetupTaskKey::smartPromotions:
        return {QStringLiteral("auto_awesome"), 0xFF6366F1, 0xFFE0E7FF,
                translate("owner_setup_smart_title", QStringLiteral("Activer les Réductions intelligentes")),
                translate("owner_setup_smart_sub", QStringLiteral("L'IA crée des promos ciblées automatiquement"))};
    case SetupTaskKey::classifyEmployees:
        return {QStringLiteral("leaderboard"), 0xFF0EA5E9, 0xFFE0F2FE,
                translate("owner_setup_classify_title", QStringLiteral("Classez vos employés par prestation")),
                translate("owner_setup_classify_sub",
                          QStringLiteral("Définissez l'ordre de priorité pour l'attribution auto"))};
    }
    // A key without a case gives empty texts and no icon name.
    return {};
}

// A flat clickable area laid out by its children, lightly shaded under the mouse.
class Pressable : public QAbstractButton
{
public:
    explicit Pressable(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the widget when the mouse enters or leaves, which paintEvent relies on
        // as it tests underMouse().
        setAttribute(Qt::WA_Hover);
    }
    // Both hints follow the layout of the children; without a layout the invalid size means no
    // recommendation.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is drawn at rest, so the card's white shows through. Keyboard focus gets the
        // same shade as the mouse.
        if (!underMouse() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // An alpha of 8 out of 255 is about 3 % black.
        painter.setBrush(QColor(0, 0, 0, 8));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }
};

QLabel *label(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setObjectName(objectName);
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    // Lets clicks on the text fall through to the Pressable underneath; otherwise the label would
    // be the one to receive them.
    result->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card's frame has a style sheet, which overrides the palettes of what it holds.
    result->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(QColor::fromRgba(color).name()));
    return result;
}

QLabel *iconTile(const QString &icon, QRgb color, QRgb background, int size, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The icon takes five ninths of the tile: a tile of 36 gets an icon of 20 and corners of 9, a
    // tile of 32 an icon of 17 and corners of 8.
    tile->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(color), size * 5 / 9));
    const QColor fill = QColor::fromRgba(background);
    // name() writes #rrggbb without the alpha, so a translucent background would come out opaque.
    tile->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }").arg(fill.name()).arg(size / 4));
    return tile;
}

// Forward means left in a right-to-left layout. The direction is read when a row is built, so a
// later change shows at the next rebuild.
QString forwardChevron(const QWidget *widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                         : QStringLiteral("chevron_right");
}

} // namespace

OwnerSetupCard::OwnerSetupCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_preferences(std::move(preferences))
{
    setObjectName(QStringLiteral("ownerSetupCard"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("ownerSetupFrame"));
    frame->setStyleSheet(QStringLiteral("QFrame#ownerSetupFrame { background: white; border: 1px solid %1; border-radius: 16px; }")
                             .arg(QColor::fromRgba(kBorder).name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 20);
    outer->addWidget(frame);

    m_header = new Pressable(frame);
    m_header->setObjectName(QStringLiteral("ownerSetupHeader"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 14, 16, 14);
    headerRow->setSpacing(12);
    headerRow->addWidget(iconTile(QStringLiteral("rocket_launch"), 0xFF2563EB, 0xFFDBEAFE, 32, m_header));
    m_title = label(QStringLiteral("ownerSetupTitle"), AppFonts::text(15, QFont::Bold), kTitle, m_header);
    headerRow->addWidget(m_title);
    m_badge = label(QStringLiteral("ownerSetupBadge"), AppFonts::text(11, QFont::Bold), 0xFFFFFFFF, m_header);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(22);
    m_badge->setFixedHeight(20);
    // Replaces the style sheet that label() set, so the white has to be given again here.
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: #2563EB; color: white; border-radius: 10px; padding: 0 6px; }"));
    headerRow->addWidget(m_badge);
    // Keeps the badge next to the title and sends the chevron to the far end.
    headerRow->addStretch(1);
    m_chevron = label(QStringLiteral("ownerSetupChevron"), AppFonts::text(12), kGrey, m_header);
    m_chevron->setFixedSize(24, 24);
    headerRow->addWidget(m_chevron);
    connect(m_header, &QAbstractButton::clicked, this, &OwnerSetupCard::toggleCollapsed);

    // The rows sit in a widget of their own so that refresh can hide them in one call while the
    // header stays.
    m_rows = new QWidget(frame);
    m_rows->setObjectName(QStringLiteral("ownerSetupRows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 8);
    m_rowsLayout->setSpacing(0);

    auto *column = new QVBoxLayout(frame);
    // One pixel on each side keeps the header and rows off the frame's border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_rows);

    // Without a preferences object, or with nothing stored, the card starts expanded.
    if (m_preferences)
        m_collapsed = m_preferences->boolean(kCollapsedPreference).value_or(false);

    // The rows are rebuilt along with the title because their texts are translated only while they
    // are being built.
    ui::retranslateWith(this, [this] {
        m_title->setText(translate("owner_setup_title", QStringLiteral("Configurer votre salon")));
        rebuildRows();
    });
    // Registered after the widgets exist, since the callback fills m_rowsLayout and updates the
    // header. A new list replaces the old one whole.
    m_container.listen(
        setupTasksProvider, this,
        [this](const QList<SetupTask> &tasks) {
            m_tasks = tasks;
            rebuildRows();
        },
        true);
    // Applies the stored collapsed state, and hides the card if no step is known at this point.
    refresh();
}

// Gives the index that a click on the row writes to desktopNavProvider. Several steps can share a
// page: loyalty and firstPromo both lead to 9. A key without a case leads to 0.
int OwnerSetupCard::pageIndexOf(SetupTaskKey key)
{
    switch (key) {
    case SetupTaskKey::googleReview:
    case SetupTaskKey::firstPromo:
    case SetupTaskKey::loyalty:
    case SetupTaskKey::smartPromotions:
        return 9;
    case SetupTaskKey::firstProduct:
        return 10;
    case SetupTaskKey::firstPack:
    case SetupTaskKey::classifyEmployees:
        return 4;
    case SetupTaskKey::salonImages:
        return 3;
    case SetupTaskKey::team:
        return 5;
    }
    return 0;
}

// The view changes first and the choice is stored after. Without preferences it lasts only as long
// as the card.
void OwnerSetupCard::toggleCollapsed()
{
    m_collapsed = !m_collapsed;
    refresh();
    if (m_preferences)
        m_preferences->setBoolean(kCollapsedPreference, m_collapsed);
}

// Brings the header and visibility in line with the fields. It changes neither m_tasks nor
// m_collapsed, so it can be called again at no risk of altering them.
void OwnerSetupCard::refresh()
{
    // With no steps left the whole card goes, and its 20-pixel bottom margin with it.
    setVisible(!m_tasks.isEmpty());
    m_badge->setText(QString::number(m_tasks.size()));
    m_chevron->setPixmap(MaterialIcon::pixmap(m_collapsed ? QStringLiteral("expand_more") : QStringLiteral("expand_less"),
                                              QColor::fromRgba(kGrey), 24));
    // Records the chevron's direction as a property, since it cannot be read back from the pixmap.
    m_chevron->setProperty("pointsDown", m_collapsed);
    // The header button has no text of its own, so assistive tools get the title's.
    m_header->setAccessibleName(m_title->text());
    m_rows->setVisible(!m_collapsed);
}

// Throws away the old rows and builds one for each task in list order, then refreshes the header
// for the new count.
void OwnerSetupCard::rebuildRows()
{
    // The rows hold no state; a click may still be on its way to one of them.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        // takeAt only removes the widget from the layout; it is still a child of m_rows. Hiding it
        // takes it off the screen at once, and deleteLater frees it from the event loop.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt passes ownership of the item to the caller. Deleting it does not delete the
        // widget it held.
        delete item;
    }
    bool first = true;
    for (const SetupTask &task : std::as_const(m_tasks)) {
        const TileMeta meta = metaOf(task.key);
        const QString name = valueName(task.key);
        // Dividers go between rows only: three tasks give three rows and two dividers. They share
        // the layout with the rows, so the loop above clears both.
        if (!first) {
            auto *divider = new QFrame(m_rows);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1; margin: 0 16px;").arg(QColor::fromRgba(kDivider).name()));
            m_rowsLayout->addWidget(divider);
        }
        first = false;

        auto *row = new Pressable(m_rows);
        row->setObjectName(QStringLiteral("setupRow_") + name);
        row->setAccessibleName(meta.title);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 12, 10);
        line->setSpacing(12);
        line->addWidget(iconTile(meta.icon, meta.color, meta.background, 36, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = label(QStringLiteral("setupRowTitle"), AppFonts::text(13, QFont::DemiBold), kTitle, row);
        title->setText(meta.title);
        QLabel *subtitle = label(QStringLiteral("setupRowSubtitle"), AppFonts::text(12), kGrey, row);
        subtitle->setText(meta.subtitle);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        // The stretch gives the texts the spare width, which keeps the cross and the chevron at
        // the trailing edge.
        line->addLayout(texts, 1);

        // Unlike the labels, this button takes mouse events itself, so clicking it does not also
        // trigger the row's navigation.
        auto *dismissButton = new QToolButton(row);
        dismissButton->setObjectName(QStringLiteral("setupDismiss_") + name);
        dismissButton->setAutoRaise(true);
        dismissButton->setCursor(Qt::PointingHandCursor);
        dismissButton->setIcon(MaterialIcon::icon(QStringLiteral("close"), QColor::fromRgba(0xFF94A3B8), 16));
        dismissButton->setIconSize(QSize(16, 16));
        const QString hide = translate("owner_setup_dismiss", QStringLiteral("Masquer"));
        dismissButton->setToolTip(hide);
        dismissButton->setAccessibleName(hide);
        // `task` refers into m_tasks, which a new list replaces, so the handlers capture copies of
        // the key and the page.
        const SetupTaskKey key = task.key;
        // The returned task is not awaited; the coroutine carries on by itself.
        connect(dismissButton, &QToolButton::clicked, this, [this, key] { dismiss(key); });
        line->addWidget(dismissButton);

        QLabel *chevron = label(QStringLiteral("setupRowChevron"), AppFonts::text(12), kGrey, row);
        chevron->setPixmap(MaterialIcon::pixmap(forwardChevron(this), QColor::fromRgba(0xFF94A3B8), 20));
        line->addWidget(chevron);

        const int page = pageIndexOf(task.key);
        connect(row, &QAbstractButton::clicked, this, [this, page] { m_container.set(desktopNavProvider, page); });
        m_rowsLayout->addWidget(row);
    }
    // The badge and the card's visibility depend on the number of tasks, which may just have
    // changed.
    refresh();
}

// Hides one step for the current salon. After the await no member is touched, so the coroutine
// does not need the card to outlive the call.
QCoro::Task<> OwnerSetupCard::dismiss(SetupTaskKey key)
{
    // Spans the read as well as the awaited call, because the click handler drops the task and
    // would not see an exception.
    try {
        const std::optional<std::optional<SalonModel>> salon = m_container.read(ownerSalonProvider).value();
        // Both levels of the optional can be empty, and without a salon there is no id to dismiss
        // the step for.
        if (!salon || !*salon)
            co_return;
        const QString salonId = (*salon)->id;
        // The row leaves when the salon's live query brings the changed list back.
        co_await dismissSetupTask(salonId, key);
    } catch (...) {
        // Not reported: the step simply stays in the list.
    }
}
