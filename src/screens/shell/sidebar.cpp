/*
 * Builds the dark navigation column and paints its rows by hand. Each row is a button drawn from a
 * small record of icon, translation key and French text, and its click becomes a signal carrying a
 * page index, or the sign-out signal. A click changes no mark by itself: the selection moves when
 * setSelectedIndex() is called, which passes the state to the rows and lets them repaint. Texts
 * are filled in through the retranslation callback, which the constructor registers once every row
 * exists.
 */
#include "screens/shell/sidebar.h"

#include "platform/ui/divider.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

namespace {

const QColor kBackground = QColor::fromRgb(0xFF1A2916);
const QColor kTileGreen = QColor::fromRgb(0xFF446838);
const QColor kSelectedIcon = QColor::fromRgb(0xFFA3C898);
const QColor kSelectionBar = QColor::fromRgb(0xFF7BAF6D);
const QColor kMutedIcon = QColor::fromRgb(0xFF8FA889);
const QColor kMutedLabel = QColor::fromRgb(0xFFB9CAB4);
const QColor kUserLine = QColor::fromRgb(0xFFA3C898);
const QColor kSignOutColor = QColor::fromRgb(0xFFFF8A80);
const QColor kDividerColor(255, 255, 255, 26);

struct SidebarItem
{
    const char *icon;
    const char *key;
    const char *french;
};

// The position here is the page index sent by pageChosen: "dashboard" is 0 and "bar_chart" is 12.
// Moving a line therefore changes which page it opens. An entry too many does not compile, but one
// too few leaves a record of null pointers at the end.
constexpr std::array<SidebarItem, Sidebar::kMainEntryCount> kMainItems{{
    {"dashboard", "nav_dashboard", "Dashboard"},
    {"calendar_month", "nav_agenda", "Agenda"},
    {"event_note", "nav_appointments", "Rendez-vous"},
    {"store", "nav_salon", "Salon"},
    {"design_services", "nav_services", "Services & Packs"},
    {"group", "nav_team", "Équipe"},
    {"people_outline", "nav_clients", "Mes clients"},
    {"account_balance_wallet", "nav_finances", "Finances"},
    {"inventory_2", "nav_inventory", "Stock"},
    {"local_offer", "nav_promotions", "Promotions"},
    {"storefront", "nav_boutique", "Boutique"},
    {"chat_bubble_outline", "nav_messages", "Messages"},
    {"bar_chart", "nav_statistics", "Statistiques"},
}};

// These rows lie outside the array, so their indices come from constants: payments reports 14 and
// settings 13, although payments stands above settings in the column.
const SidebarItem kPaymentsItem{"credit_card", "nav_payments", "Paiements"};
const SidebarItem kSettingsItem{"settings", "nav_settings", "Paramètres"};
const SidebarItem kSignOutItem{"logout", "nav_logout", "Déconnexion"};

} // namespace

namespace sidebar_detail {

// One row of the sidebar: icon and label, drawn for its kind and selection.
class SidebarEntry : public QAbstractButton
{
public:
    // Main gets the bright colours and the side bar when selected, Bottom gets only the green
    // fill, and Destructive keeps its red in any state.
    enum class Kind { Main, Bottom, Destructive };

    SidebarEntry(const SidebarItem &item, Kind kind, QWidget *parent = nullptr)
        : QAbstractButton(parent), m_item(item), m_kind(kind)
    {
        setCursor(Qt::PointingHandCursor);
        // A mouse click does not take the focus, so the focus fill in paintEvent() does not stay
        // on a row just because it was clicked.
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() test
        // in paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void retranslate()
    {
        // The French texts hold accents, as in "Équipe", so they are decoded as UTF-8; the icon
        // names are plain ASCII. The button text is not drawn by Qt here but read back in
        // paintEvent().
        setText(translate(m_item.key, QString::fromUtf8(m_item.french)));
        setAccessibleName(text());
        update();
    }

    void setSelected(bool selected)
    {
        // Sidebar::setSelectedIndex() calls this on every page row, so the early return limits
        // repainting to the rows whose state really changes.
        if (m_selected == selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

    // The width is 240 - 24 = 216, what the sidebar's side margins of 12 leave. The height of 38
    // is binding, because the vertical policy is Fixed.
    QSize sizeHint() const override { return {Sidebar::kWidth - 24, 38}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(row, 10, 10);
        if (m_selected) {
            QColor fill = kTileGreen;
            fill.setAlphaF(0.30);
            painter.fillPath(shape, fill);
        } else if (underMouse() || hasFocus()) {
            painter.fillPath(shape, QColor(255, 255, 255, 13));
        }

        // Selection alone is not enough for the bright look: a selected Bottom row still gets the
        // fill above, but keeps muted colours and has no bar.
        const bool strong = m_selected && m_kind == Kind::Main;
        QColor iconColor = strong ? kSelectedIcon : kMutedIcon;
        QColor labelColor = strong ? QColor(Qt::white) : kMutedLabel;
        if (m_kind == Kind::Destructive)
            iconColor = labelColor = kSignOutColor;

        const QRect inner = rect().adjusted(14, 0, -14, 0);
        // Positions are computed for left to right, and visualRect() mirrors them within `inner`
        // for right to left. In a row of 216 by 38 the icon starts at x 14 and y (38 - 20) / 2 =
        // 9; mirrored, it starts at x 182.
        const QRect iconBox =
            QStyle::visualRect(layoutDirection(), inner, QRect(inner.left(), (height() - 20) / 2, 20, 20));
        MaterialIcon::paint(painter, iconBox, QString::fromLatin1(m_item.icon), iconColor);

        // Keeps the label clear of the selection bar. In a row 216 wide, `inner` is 188, so the
        // label gets 188 - 34 = 154, or 140 when the bar is drawn.
        const int barSpace = strong ? 14 : 0;
        const QRect labelBox = QStyle::visualRect(layoutDirection(), inner,
                                                  QRect(inner.left() + 34, 0, inner.width() - 34 - barSpace, height()));
        painter.setFont(AppFonts::text(14, strong ? QFont::DemiBold : QFont::Medium));
        painter.setPen(labelColor);
        // Measured with the painter's font, so the font must be set first: DemiBold and Medium cut
        // the same text at different places.
        const QString label = painter.fontMetrics().elidedText(text(), Qt::ElideRight, labelBox.width());
        painter.drawText(labelBox, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
                         label);

        if (strong) {
            // Mirrored within the whole row, not `inner`, because the bar lies in the side margin:
            // at width 216 it covers x 206 to 209, 6 pixels from the edge.
            const QRect bar =
                QStyle::visualRect(layoutDirection(), rect(), QRect(width() - 10, (height() - 20) / 2, 4, 20));
            QPainterPath barShape;
            barShape.addRoundedRect(bar, 2, 2);
            painter.fillPath(barShape, kSelectionBar);
        }
    }

    void changeEvent(QEvent *event) override
    {
        // Every position is worked out while painting, so a repaint is enough to mirror the row.
        if (event->type() == QEvent::LayoutDirectionChange)
            update();
        QAbstractButton::changeEvent(event);
    }

private:
    // Copies three pointers, not the characters; they point to string literals, which last as long
    // as the program.
    SidebarItem m_item;
    Kind m_kind;
    bool m_selected = false;
};

} // namespace sidebar_detail

using sidebar_detail::SidebarEntry;

Sidebar::Sidebar(QWidget *parent)
    : QWidget(parent),
      m_appName(ui::plainLabel(QStringLiteral("sidebarAppName"), AppFonts::display(22, QFont::Bold), 0xFFFFFFFF, this)),
      m_userLine(
          ui::elidedLabel(QStringLiteral("sidebarUserName"), AppFonts::text(12, QFont::Medium), kUserLine.rgba(), this))
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);

    // Every widget is made inside the one that holds it, in the order of the tab key: moved
    // there afterwards, each would take its style a second time.
    auto *tile = new QLabel(this);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(MaterialIcon::pixmap(QStringLiteral("store"), Qt::white, 20));
    ui::showRoundedFill(tile, kTileGreen, 10);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(tile);
    header->addWidget(m_appName, 1);

    auto *person = new QLabel(this);
    person->setPixmap(MaterialIcon::pixmap(QStringLiteral("person"), kUserLine, 16));
    auto *userRow = new QHBoxLayout;
    userRow->setSpacing(6);
    userRow->addWidget(person);
    userRow->addWidget(m_userLine, 1);

    QFrame *topDivider = ui::divider(this, kDividerColor);
    auto *scroll = new QScrollArea(this);
    auto *list = new QWidget(scroll->viewport());
    list->setObjectName(QStringLiteral("sidebarMainList"));
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(1);
    for (int index = 0; index < kMainEntryCount; ++index) {
        auto *entry = new SidebarEntry(kMainItems[std::size_t(index)], SidebarEntry::Kind::Main, list);
        entry->setObjectName(QStringLiteral("sidebarEntry%1").arg(index));
        // `index` is captured by value, so each row keeps its own page number after the loop ends.
        connect(entry, &QAbstractButton::clicked, this, [this, index] { Q_EMIT pageChosen(index); });
        listLayout->addWidget(entry);
        m_mainEntries.append(entry);
    }
    // Keeps the rows together at the top when the viewport is taller than they are.
    listLayout->addStretch(1);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    // The list follows the viewport's width, so long labels are elided by the rows instead of
    // needing the horizontal bar, which is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // On the dark green the page's grey handle would not show: a light one tells that the list
    // goes on below.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90); }"
                       "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 140); }"));
    m_scroll = scroll;

    QFrame *bottomDivider = ui::divider(this, kDividerColor);
    m_payments = new SidebarEntry(kPaymentsItem, SidebarEntry::Kind::Bottom, this);
    m_settings = new SidebarEntry(kSettingsItem, SidebarEntry::Kind::Bottom, this);
    m_signOut = new SidebarEntry(kSignOutItem, SidebarEntry::Kind::Destructive, this);

    m_payments->setObjectName(QStringLiteral("sidebarPayments"));
    m_settings->setObjectName(QStringLiteral("sidebarSettings"));
    m_signOut->setObjectName(QStringLiteral("sidebarSignOut"));
    connect(m_payments, &QAbstractButton::clicked, this, [this] { Q_EMIT pageChosen(kPaymentsIndex); });
    connect(m_settings, &QAbstractButton::clicked, this, [this] { Q_EMIT pageChosen(kSettingsIndex); });
    connect(m_signOut, &QAbstractButton::clicked, this, &Sidebar::signOutRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 24, 12, 16);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addSpacing(12);
    layout->addLayout(userRow);
    layout->addSpacing(18);
    layout->addWidget(topDivider);
    layout->addSpacing(12);
    // The only stretching item in the column: it takes or gives up height, while the header and
    // the bottom rows keep theirs.
    layout->addWidget(scroll, 1);
    layout->addSpacing(8);
    layout->addWidget(bottomDivider);
    layout->addSpacing(8);
    layout->addWidget(m_payments);
    layout->addWidget(m_settings);
    layout->addWidget(m_signOut);

    // Needs the scroll area and the bottom rows, which setSelectedIndex() dereferences, so it must
    // stay after their creation.
    setSelectedIndex(0);
    ui::retranslateWith(this, [this] { retranslate(); });
}

// Moves the mark without emitting pageChosen, so the owner can call it from its handler without a
// loop. Indices 13 and 14 clear the main rows and mark a bottom one; another index outside the
// list, such as -1, clears every mark but is still stored.
void Sidebar::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    for (int i = 0; i < m_mainEntries.size(); ++i)
        m_mainEntries[i]->setSelected(i == index);
    // A page chosen from elsewhere brings its entry into view.
    if (index >= 0 && index < m_mainEntries.size())
        m_scroll->ensureWidgetVisible(m_mainEntries[index], 0, 0);
    m_payments->setSelected(index == kPaymentsIndex);
    m_settings->setSelected(index == kSettingsIndex);
}

void Sidebar::setUserName(const QString &name)
{
    // Kept apart from the label so that userName() returns exactly what was given.
    m_userName = name;
    m_userLine->setText(name);
}

QScrollArea *Sidebar::mainList() const
{
    return m_scroll;
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}

// The user's name is data, not a translated text, so it is left alone here.
void Sidebar::retranslate()
{
    m_appName->setText(translate("app_name", QStringLiteral("Velora")));
    for (SidebarEntry *entry : std::as_const(m_mainEntries))
        entry->retranslate();
    m_payments->retranslate();
    m_settings->retranslate();
    m_signOut->retranslate();
}
