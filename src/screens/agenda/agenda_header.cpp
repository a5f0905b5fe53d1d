/*
 * Shows the active members above the grid's columns, the avatars as child widgets and the first
 * names painted by the band itself. setMembers takes the members and the column width, rebuilds
 * the avatars if needed, then fixes the band's size and places them. Avatars and names both start
 * from cellRect, so they stay in one cell, also when the layout is mirrored.
 */
#include "screens/agenda/agenda_header.h"

#include "screens/agenda/agenda_geometry.h"
#include "theme/app_fonts.h"
#include "widgets/member_avatar.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kAvatarRadius = 18;
constexpr int kNameGap = 4;
constexpr int kNameMargin = 8;
constexpr QRgb kNameColor = 0xFF1E293B;

QFont nameFont()
{
    return AppFonts::text(13, QFont::DemiBold);
}

// The avatar and its name, centred together in the cell.
int contentTop()
{
    // With a font 16 pixels high: 36 + 4 + 16 = 56, which leaves 8 pixels above and below.
    const int height = 2 * kAvatarRadius + kNameGap + QFontMetrics(nameFont()).height();
    return (AgendaGeometry::kHeaderHeight - height) / 2;
}

} // namespace

AgendaHeader::AgendaHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("agendaHeader"));
}

QSize AgendaHeader::sizeHint() const
{
    // Without members the band is still one column wide, as distribute also gives one column then.
    const int count = std::max(int(m_members.size()), 1);
    return {AgendaGeometry::columnLeft(count, m_columnWidth), AgendaGeometry::kHeaderHeight};
}

QRect AgendaHeader::cellRect(int index) const
{
    const int left = AgendaGeometry::columnLeft(index, m_columnWidth);
    // The right edge is the next cell's left one, so rounding leaves no gap or overlap.
    const int right = AgendaGeometry::columnLeft(index + 1, m_columnWidth);
    return QStyle::visualRect(layoutDirection(), rect(), QRect(left, 0, right - left, AgendaGeometry::kHeaderHeight));
}

QRect AgendaHeader::nameRect(int index) const
{
    const QRect cell = cellRect(index);
    const int top = contentTop() + 2 * kAvatarRadius + kNameGap;
    return QRect(cell.left() + kNameMargin, top, cell.width() - 2 * kNameMargin, QFontMetrics(nameFont()).height());
}

void AgendaHeader::setMembers(const QList<TeamMemberModel> &activeMembers, double columnWidth)
{
    // Order counts, because the colour goes by place; a mere change of width keeps the avatars.
    // The sizes are compared first, as this form of std::equal takes the second range to be long
    // enough.
    const bool sameAvatars = activeMembers.size() == m_members.size()
        && std::equal(activeMembers.cbegin(), activeMembers.cend(), m_members.cbegin(),
                      [](const TeamMemberModel &a, const TeamMemberModel &b) {
                          return a.id == b.id && a.name == b.name && a.photoUrl == b.photoUrl;
                      });
    m_members = activeMembers;
    m_columnWidth = columnWidth;
    if (!sameAvatars) {
        qDeleteAll(m_avatars);
        m_avatars.clear();
        for (int i = 0; i < m_members.size(); ++i) {
            QColor background = AgendaGeometry::columnColor(i);
            background.setAlphaF(0.6);
            auto *avatar = new MemberAvatar(m_members[i].name, m_members[i].photoUrl, kAvatarRadius, background, this);
            avatar->setObjectName(QStringLiteral("agendaHeaderAvatar"));
            avatar->setAccessibleName(m_members[i].name);
            // A child added to a parent already on screen stays hidden until it is shown.
            avatar->show();
            m_avatars.append(avatar);
        }
    }
    // Needed before placeAvatars: in a right-to-left layout cellRect mirrors within rect(), which
    // must have its new width.
    setFixedSize(sizeHint());
    placeAvatars();
    update();
}

QStringList AgendaHeader::names() const
{
    QStringList names;
    for (const TeamMemberModel &member : m_members)
        names.append(AgendaGeometry::firstName(member.name));
    return names;
}

void AgendaHeader::placeAvatars()
{
    for (int i = 0; i < m_avatars.size(); ++i) {
        const QRect cell = cellRect(i);
        const int diameter = 2 * kAvatarRadius;
        // QRect::center() rounds down: for a cell from 0, 280 wide, it is 139, so 139 + 1 - 18 =
        // 122 and 122 pixels stay free on either side.
        m_avatars[i]->setGeometry(cell.center().x() + 1 - kAvatarRadius, contentTop(), diameter, diameter);
    }
}

void AgendaHeader::changeEvent(QEvent *event)
{
    // The names are mirrored when painted; the avatars are widgets and have to be moved.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeAvatars();
    QWidget::changeEvent(event);
}

void AgendaHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(nameFont());
    painter.setPen(QColor::fromRgba(kNameColor));
    const QFontMetrics metrics(nameFont());
    const QStringList shown = names();
    for (int i = 0; i < shown.size(); ++i) {
        const QRect box = nameRect(i);
        painter.drawText(box, Qt::AlignCenter, metrics.elidedText(shown[i], Qt::ElideRight, box.width()));
    }
}
