/*
 * Shows a foldable card whose row widgets are matched to each new list by name instead of being
 * rebuilt. A new list is stored and marked as due; refresh() then updates the header, and brings
 * the rows in line only if the card is open, so a folded card puts that work off until it unfolds.
 * A click on the header flips the state, goes through the same refresh and then saves the choice.
 * The constructor reads the saved state but does not refresh, so the badge, the chevron and the
 * card's visibility are first set by setRows() or refresh().
 */
#include "screens/dashboard/collapsible_card.h"

#include "platform/settings/preferences.h"
#include "platform/ui/card.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kTitle = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kDivider = 0xFFF1F5F9;

// A flat clickable area laid out by its children, lightly shaded under the mouse.
class Pressable : public QAbstractButton
{
public:
    explicit Pressable(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the area when the mouse enters or leaves, which paintEvent() needs to
        // show and clear its shade.
        setAttribute(Qt::WA_Hover);
    }
    // Without a layout the invalid size states no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Keyboard focus shades the area as the mouse does, so the place reached with Tab can be
        // seen.
        if (!underMouse() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 8));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }
};

// Texts of a clickable area leave the clicks to it.
template<typename Label>
Label *passive(Label *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *label(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    return passive(ui::plainLabel(objectName, font, color, parent));
}

QLabel *elided(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    return passive(ui::elidedLabel(objectName, font, color, parent));
}

QLabel *iconTile(int size, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    return tile;
}

// Icon and corners are sized from the tile's width, so the tile must already have its fixed size:
// 36 px gives a 20 px icon and a 9 px radius, 32 px gives 17 and 8.
void showTileIcon(QLabel *tile, const QString &icon, QRgb color, QRgb background)
{
    const int size = tile->width();
    tile->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(color), size * 5 / 9));
    ui::showRoundedFill(tile, QColor::fromRgba(background), size / 4);
}

// Points the way reading goes, so it flips in a right-to-left layout.
QString forwardChevron(const QWidget *widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                        : QStringLiteral("chevron_right");
}

// The thin line between two rows, indented on both sides.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect().adjusted(16, 0, -16, 0), QColor::fromRgba(kDivider));
    }
};

} // namespace

// One row's widgets, given new texts when a later list names the row again.
class CollapsibleCard::RowView : public Pressable
{
public:
    RowView(const QString &prefix, const Row &row, QWidget *parent) : Pressable(parent)
    {
        setObjectName(prefix + QLatin1Char('_') + row.name);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(16, 10, 12, 10);
        line->setSpacing(12);
        m_icon = iconTile(36, this);
        line->addWidget(m_icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = elided(prefix + QStringLiteral("Title"), AppFonts::text(13, QFont::DemiBold), kTitle, this);
        m_subtitle = elided(prefix + QStringLiteral("Subtitle"), AppFonts::text(12), kGrey, this);
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        line->addLayout(texts, 1);
        // Called only here: showRow() leaves this widget alone, so a kept row holds on to the one
        // made from the list that first named it.
        if (row.trailing)
            line->addWidget(row.trailing(this));
        m_chevron = label(prefix + QStringLiteral("Chevron"), AppFonts::text(12), kGrey, this);
        showChevron();
        line->addWidget(m_chevron);
        // The action is looked up at the click, so showRow() can replace it without a new
        // connection. A row with an empty function does nothing.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_onClick)
                m_onClick();
        });
        // Last, because it writes to the labels made above.
        showRow(row);
    }

    void showRow(const Row &row)
    {
        // The pixmap is drawn again only when the icon or one of its colours differs; a list that
        // changes just the texts skips it.
        if (row.icon != m_iconName || row.iconColor != m_iconColor || row.iconBackground != m_iconBackground) {
            m_iconName = row.icon;
            m_iconColor = row.iconColor;
            m_iconBackground = row.iconBackground;
            showTileIcon(m_icon, m_iconName, m_iconColor, m_iconBackground);
        }
        // The title is drawn by a child label and the button has no text of its own, so assistive
        // tools need the name set here.
        setAccessibleName(row.title);
        m_title->setText(row.title);
        m_subtitle->setText(row.subtitle);
        m_onClick = row.onClick;
    }

protected:
    // The chevron is a fixed picture, so it has to be drawn again when the layout direction flips.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            showChevron();
        Pressable::changeEvent(event);
    }

private:
    void showChevron()
    {
        m_chevron->setPixmap(MaterialIcon::pixmap(forwardChevron(this), QColor::fromRgba(0xFF94A3B8), 20));
    }

    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_chevron;
    QString m_iconName;
    QRgb m_iconColor = 0;
    QRgb m_iconBackground = 0;
    std::function<void()> m_onClick;
};

// `preferences` may be null: the card then starts open and its folding is not remembered. The row
// area stays empty until a list is set.
CollapsibleCard::CollapsibleCard(const Header &header, QString rowPrefix, QString collapsedPreference,
                                 std::shared_ptr<settings::Preferences> preferences, QWidget *parent)
    : QWidget(parent), m_preferences(std::move(preferences)), m_collapsedPreference(std::move(collapsedPreference)),
      m_rowPrefix(std::move(rowPrefix))
{
    // A flat card, its edges in line with the other cards of the page.
    auto *frame = new ui::Card(this);
    frame->setObjectName(header.name + QStringLiteral("Frame"));
    frame->setRadius(16);
    frame->setBorderColor(QColor::fromRgba(kBorder));
    frame->setShadowVisible(false);
    auto *outer = new QVBoxLayout(this);
    // 20 px of free space to the next card, whose margin adds to this card's own.
    outer->setContentsMargins(0, 0, 0, 20 - 2 * ui::Card::kShadowMargin);
    outer->addWidget(frame);

    m_header = new Pressable(frame);
    m_header->setObjectName(header.name + QStringLiteral("Header"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 14, 16, 14);
    headerRow->setSpacing(12);
    QLabel *headerIcon = iconTile(32, m_header);
    showTileIcon(headerIcon, header.icon, header.iconColor, header.iconBackground);
    headerRow->addWidget(headerIcon);
    m_title = elided(header.name + QStringLiteral("Title"), AppFonts::text(15, QFont::Bold), kTitle, m_header);
    headerRow->addWidget(m_title);
    m_badge = label(header.name + QStringLiteral("Badge"), AppFonts::text(11, QFont::Bold), 0xFFFFFFFF, m_header);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(22);
    m_badge->setFixedHeight(20);
    m_badge->setContentsMargins(6, 0, 6, 0);
    ui::showRoundedFill(m_badge, QColor::fromRgba(header.badgeColor), 10);
    headerRow->addWidget(m_badge);
    // Takes the free width, which keeps the badge beside the title and the chevron at the far end.
    headerRow->addStretch(1);
    m_chevron = label(header.name + QStringLiteral("Chevron"), AppFonts::text(12), kGrey, m_header);
    m_chevron->setFixedSize(24, 24);
    headerRow->addWidget(m_chevron);
    connect(m_header, &QAbstractButton::clicked, this, &CollapsibleCard::toggleCollapsed);

    m_rows = new QWidget(frame);
    m_rows->setObjectName(header.name + QStringLiteral("Rows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 8);
    m_rowsLayout->setSpacing(0);

    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_rows);

    // A card whose folding was never saved starts open.
    if (m_preferences)
        m_collapsed = m_preferences->boolean(m_collapsedPreference).value_or(false);
}

void CollapsibleCard::setTitle(const QString &title)
{
    // The header's accessible name is copied from this label in refresh(), so a new title reaches
    // it at the next refresh.
    m_title->setText(title);
}

void CollapsibleCard::toggleCollapsed()
{
    m_collapsed = !m_collapsed;
    refresh();
    if (m_preferences)
        m_preferences->setBoolean(m_collapsedPreference, m_collapsed);
}

// Can be called at any time, also without a new list: the row widgets are touched only if one is
// due.
void CollapsibleCard::refresh()
{
    // An empty list hides the whole card, header included, whether it is folded or not.
    setVisible(!m_list.isEmpty());
    m_badge->setText(QString::number(m_list.size()));
    m_chevron->setPixmap(MaterialIcon::pixmap(
        m_collapsed ? QStringLiteral("expand_more") : QStringLiteral("expand_less"), QColor::fromRgba(kGrey), 24));
    // Tells which way the chevron points, which cannot be read from its pixmap.
    m_chevron->setProperty("pointsDown", m_collapsed);
    m_header->setAccessibleName(m_title->text());
    // Several lists received while folded cost one pass here, with the last of them.
    if (!m_collapsed && m_rowsDue)
        showRows();
    m_rows->setVisible(!m_collapsed);
}

// Row names must be unique within a list, since they are the keys under which the widgets are
// found again.
void CollapsibleCard::setRows(QList<Row> rows)
{
    m_list = std::move(rows);
    m_rowsDue = true;
    refresh();
}

void CollapsibleCard::showRows()
{
    m_rowsDue = false;
    // Each row on the new list takes its widget out of `previous`, so what is left there after the
    // loop belongs to rows that went.
    QHash<QString, RowView *> previous = std::exchange(m_rowViews, {});
    QList<QWidget *> order;
    for (const Row &row : std::as_const(m_list)) {
        RowView *view = previous.take(row.name);
        if (view)
            view->showRow(row);
        else
            view = new RowView(m_rowPrefix, row, m_rows);
        m_rowViews.insert(row.name, view);
        if (!order.isEmpty()) {
            // `order` alternates rows and dividers, so half its size is the index of the next
            // divider: before the third row it holds row, divider, row, and 3 / 2 gives divider 1.
            const qsizetype divider = order.size() / 2;
            if (divider == m_dividers.size())
                m_dividers.append(new Divider(m_rows));
            order.append(m_dividers[divider]);
        }
        order.append(view);
    }
    // A click may still be on its way to a row that left.
    for (RowView *gone : std::as_const(previous)) {
        // Deletion waits for the event loop, so the row is hidden now to leave the screen at once.
        gone->hide();
        gone->deleteLater();
    }
    // One fewer than the rows: three rows make an order of 5 and use 2 dividers; an empty list
    // gives 0 and removes them all.
    const qsizetype dividersUsed = order.size() / 2;
    while (m_dividers.size() > dividersUsed)
        delete m_dividers.takeLast();

    // When the same rows come in the same order, the layout is left untouched.
    bool inOrder = m_rowsLayout->count() == order.size();
    for (int i = 0; inOrder && i < order.size(); ++i)
        inOrder = m_rowsLayout->itemAt(i)->widget() == order[i];
    if (inOrder)
        return;
    // Deleting a layout item does not delete its widget, so kept rows survive and are added again
    // below, while rows that went drop out of the layout.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0))
        delete item;
    for (QWidget *widget : std::as_const(order))
        m_rowsLayout->addWidget(widget);
    // Tab goes down the rows as they are shown, a row built later included.
    for (qsizetype i = 2; i < order.size(); i += 2)
        setTabOrder(order[i - 2], order[i]);
}
