/*
 * Shows the open kinds of work as clickable rows under a header that folds them. The constructor
 * builds the frame, the header and an empty row container, then hooks up two sources of change:
 * the language and the task list. Both lead to rebuildRows(), which makes the rows afresh from
 * m_tasks and ends in refresh(). refresh() derives visibility, badge and chevron from m_tasks and
 * m_collapsed, so it has to run after either changes. A click on a row writes a page index to
 * desktopNavProvider.
 */
#include "widgets/owner_tasks_card.h"

#include "platform/settings/preferences.h"
#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "providers/desktop_nav_provider.h"
#include "providers/owner_tasks_provider.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kTitle = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kDivider = 0xFFF1F5F9;

// The look and wording of one row; the title already holds the count.
struct TaskMeta
{
    QString icon;
    QRgb color;
    QRgb background;
    QString title;
    QString subtitle;
};

// The texts are translated at the moment of the call, so a language change shows only once the
// rows are built again.
TaskMeta metaOf(const OwnerTask &task)
{
    // The count goes in after translation, which lets each language place it freely: a count of 3
    // turns "{count} commande(s) à livrer" into "3 commande(s) à livrer".
    const auto counted = [&task](const QString &title) {
        return fillPlaceholders(title, {{QStringLiteral("count"), QString::number(task.count)}});
    };
    switch (task.type) {
    case OwnerTaskType::messages:
        return {QStringLiteral("chat_bubble_outline"), 0xFF2563EB, 0xFFDBEAFE,
                counted(translate("owner_tasks_messages_title", QStringLiteral("{count} message(s) non lu(s)"))),
                translate("owner_tasks_messages_sub", QStringLiteral("Messages clients et demandes personnalisées"))};
    case OwnerTaskType::pendingOrders:
        return {QStringLiteral("shopping_bag"), 0xFF16A34A, 0xFFDCFCE7,
                counted(translate("owner_tasks_orders_title", QStringLiteral("{count} commande(s) à confirmer"))),
                translate("owner_tasks_orders_sub", QStringLiteral("Boutique — attente validation"))};
    case OwnerTaskType::ordersToDeliver:
        return {QStringLiteral("local_shipping"), 0xFF0EA5E9, 0xFFE0F2FE,
                counted(translate("owner_tasks_orders_to_deliver_title", QStringLiteral("{count} commande(s) à livrer"))),
                translate("owner_tasks_orders_to_deliver_sub",
                          QStringLiteral("Boutique — confirmées, en attente d'expédition"))};
    case OwnerTaskType::pendingRewards:
        return {QStringLiteral("star_border"), 0xFFCA8A04, 0xFFFEF9C3,
                counted(translate("owner_tasks_rewards_title", QStringLiteral("{count} avis Google à valider"))),
                translate("owner_tasks_rewards_sub", QStringLiteral("Clients en attente de leur code promo"))};
    case OwnerTaskType::lowStock:
        return {QStringLiteral("inventory_2"), 0xFFEA580C, 0xFFFFEDD5,
                counted(translate("owner_tasks_stock_title", QStringLiteral("{count} produit(s) en stock faible"))),
                translate("owner_tasks_stock_sub", QStringLiteral("Réapprovisionnement conseillé"))};
    }
    // Reached only by a value outside the listed types; gives empty texts and zero colours.
    return {};
}

// A flat clickable area laid out by its children, lightly shaded under the mouse.
class Pressable : public QAbstractButton
{
public:
    explicit Pressable(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the widget when the mouse enters or leaves, which paintEvent() needs to
        // show and clear its shade.
        setAttribute(Qt::WA_Hover);
    }
    // The size comes from the layout of the children; without a layout the invalid QSize states no
    // preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Keyboard focus gets the same shade as the mouse, so the active row shows either way.
        if (!underMouse() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Black at alpha 8 of 255, about 3 %, so the frame's white stays dominant.
        painter.setBrush(QColor(0, 0, 0, 8));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }
};

// Makes a text for use inside a Pressable: mouse events pass through it, so a click on the words
// counts as a click on the row or header. Plain text format keeps markup characters in a
// translation literal.
QLabel *label(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setObjectName(objectName);
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    result->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card's frame has a style sheet, which overrides the palettes of what it holds.
    result->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(QColor::fromRgba(color).name()));
    return result;
}

// Icon and corner radius scale with the tile in whole pixels: a size of 36 gives an icon of 20 and
// a radius of 9, a size of 32 gives 17 and 8.
QLabel *iconTile(const QString &icon, QRgb color, QRgb background, int size, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(color), size * 5 / 9));
    const QColor fill = QColor::fromRgba(background);
    tile->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }").arg(fill.name()).arg(size / 4));
    return tile;
}

// Points towards the end of the reading direction.
QString forwardChevron(const QWidget *widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                         : QStringLiteral("chevron_right");
}

} // namespace

OwnerTasksCard::OwnerTasksCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_preferences(std::move(preferences))
{
    setObjectName(QStringLiteral("ownerTasksCard"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("ownerTasksFrame"));
    // The selector names this one frame because QLabel is a QFrame too: a plain QFrame rule would
    // draw the border around the labels inside.
    frame->setStyleSheet(QStringLiteral("QFrame#ownerTasksFrame { background: white; border: 1px solid %1; border-radius: 16px; }")
                             .arg(QColor::fromRgba(kBorder).name()));
    auto *outer = new QVBoxLayout(this);
    // The gap below is part of the card, so it vanishes with the card when there are no tasks.
    outer->setContentsMargins(0, 0, 0, 20);
    outer->addWidget(frame);

    m_header = new Pressable(frame);
    m_header->setObjectName(QStringLiteral("ownerTasksHeader"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 14, 16, 14);
    headerRow->setSpacing(12);
    headerRow->addWidget(iconTile(QStringLiteral("bolt"), 0xFFD97706, 0xFFFEF3C7, 32, m_header));
    m_title = label(QStringLiteral("ownerTasksTitle"), AppFonts::text(15, QFont::Bold), kTitle, m_header);
    headerRow->addWidget(m_title);
    m_badge = label(QStringLiteral("ownerTasksBadge"), AppFonts::text(11, QFont::Bold), 0xFFFFFFFF, m_header);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(22);
    m_badge->setFixedHeight(20);
    // Replaces the sheet set by label(), hence the text colour again. A radius of 10 is half the
    // fixed height of 20, which gives round ends.
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: #558148; color: white; border-radius: 10px; padding: 0 6px; }"));
    headerRow->addWidget(m_badge);
    headerRow->addStretch(1);
    m_chevron = label(QStringLiteral("ownerTasksChevron"), AppFonts::text(12), kGrey, m_header);
    m_chevron->setFixedSize(24, 24);
    headerRow->addWidget(m_chevron);
    connect(m_header, &QAbstractButton::clicked, this, &OwnerTasksCard::toggleCollapsed);

    m_rows = new QWidget(frame);
    m_rows->setObjectName(QStringLiteral("ownerTasksRows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 8);
    m_rowsLayout->setSpacing(0);

    auto *column = new QVBoxLayout(frame);
    // One pixel on each side keeps the header and rows off the frame's border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_rows);

    // Without preferences, or without a stored value, the card starts unfolded.
    if (m_preferences)
        m_collapsed = m_preferences->boolean(kCollapsedPreference).value_or(false);

    ui::retranslateWith(this, [this] {
        // Set before the rows are rebuilt, since refresh() copies this text into the header's
        // accessible name.
        m_title->setText(translate("owner_tasks_title", QStringLiteral("Tâches à faire")));
        rebuildRows();
    });
    m_container.listen(
        ownerTasksProvider, this,
        [this](const QList<OwnerTask> &tasks) {
            // Kept as a member so that a language change can rebuild the rows without a new list.
            m_tasks = tasks;
            rebuildRows();
        },
        true);
    // Applies the stored fold state and hides a card without tasks, whatever the two callbacks
    // above have done so far.
    refresh();
}

// The numbers are the values a row writes to desktopNavProvider, so they must change along with
// the numbering of the pages. Both order types lead to the same page; a value outside the enum
// gives 0.
int OwnerTasksCard::pageIndexOf(OwnerTaskType type)
{
    switch (type) {
    case OwnerTaskType::messages:
        return 11;
    case OwnerTaskType::pendingOrders:
    case OwnerTaskType::ordersToDeliver:
        return 10;
    case OwnerTaskType::pendingRewards:
        return 9;
    case OwnerTaskType::lowStock:
        return 8;
    }
    return 0;
}

// The rows are only hidden or shown, not rebuilt.
void OwnerTasksCard::toggleCollapsed()
{
    m_collapsed = !m_collapsed;
    refresh();
    if (m_preferences)
        m_preferences->setBoolean(kCollapsedPreference, m_collapsed);
}

void OwnerTasksCard::refresh()
{
    setVisible(!m_tasks.isEmpty());
    // Counts rows, not pending items: 3 messages and 2 orders to deliver show 2.
    m_badge->setText(QString::number(m_tasks.size()));
    m_chevron->setPixmap(MaterialIcon::pixmap(m_collapsed ? QStringLiteral("expand_more") : QStringLiteral("expand_less"),
                                              QColor::fromRgba(kGrey), 24));
    // Records the chevron's direction, which cannot be read from the pixmap.
    m_chevron->setProperty("pointsDown", m_collapsed);
    // The header button has no text of its own, only child labels, so assistive tools need the
    // name set here.
    m_header->setAccessibleName(m_title->text());
    m_rows->setVisible(!m_collapsed);
}

void OwnerTasksCard::rebuildRows()
{
    // The rows hold no state; a click may still be on its way to one of them.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() waits for the event loop; hiding keeps the old row from showing beside
            // its successor until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting the item leaves its widget
        // alone.
        delete item;
    }
    bool first = true;
    for (const OwnerTask &task : std::as_const(m_tasks)) {
        const TaskMeta meta = metaOf(task);
        // Dividers go between rows only: three tasks get two.
        if (!first) {
            auto *divider = new QFrame(m_rows);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1; margin: 0 16px;").arg(QColor::fromRgba(kDivider).name()));
            m_rowsLayout->addWidget(divider);
        }
        first = false;

        auto *row = new Pressable(m_rows);
        // Keeps what follows the first dot of the type's text form, so "A.b" would give
        // "taskRow_b".
        row->setObjectName(QStringLiteral("taskRow_") + textForm(task.type).section(QLatin1Char('.'), 1));
        row->setAccessibleName(meta.title);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 12, 10);
        line->setSpacing(12);
        line->addWidget(iconTile(meta.icon, meta.color, meta.background, 36, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = label(QStringLiteral("taskRowTitle"), AppFonts::text(13, QFont::DemiBold), kTitle, row);
        title->setText(meta.title);
        QLabel *subtitle = label(QStringLiteral("taskRowSubtitle"), AppFonts::text(12), kGrey, row);
        subtitle->setText(meta.subtitle);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        // The stretch gives the texts all spare width and pushes the chevron to the far end.
        line->addLayout(texts, 1);

        QLabel *chevron = label(QStringLiteral("taskRowChevron"), AppFonts::text(12), kGrey, row);
        chevron->setPixmap(MaterialIcon::pixmap(forwardChevron(this), QColor::fromRgba(0xFF94A3B8), 20));
        line->addWidget(chevron);

        // Captured by value below, because `task` refers to a list element that may be gone by the
        // time of the click.
        const int page = pageIndexOf(task.type);
        connect(row, &QAbstractButton::clicked, this, [this, page] { m_container.set(desktopNavProvider, page); });
        m_rowsLayout->addWidget(row);
    }
    // Brings badge and visibility in line with the new list; an empty one hides the whole card.
    refresh();
}
