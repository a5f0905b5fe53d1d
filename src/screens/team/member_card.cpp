/*
 * Shows one team member as a clickable card with an avatar, a name, a role and a service count, on
 * a background it paints itself. setMember replaces the data in place and discards the avatar only
 * when something it is built from has changed. refresh then creates a missing avatar and sets the
 * texts; it also serves the constructor and language changes.
 */
#include "screens/team/member_card.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "widgets/member_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kAvatarRadius = 20;
constexpr QRgb kManagerAvatar = 0x33FBBF24; // amber at 20 %

// An exact match: a role with any other text is shown as an employee.
bool isManager(const TeamMemberModel &member)
{
    return member.role == QLatin1String("gerant");
}

} // namespace

MemberCard::MemberCard(const TeamMemberModel &member, QWidget *parent)
    : QAbstractButton(parent), m_member(member), m_row(new QHBoxLayout(this)),
      m_name(
          ui::elidedLabel(QStringLiteral("memberCardName"), AppFonts::text(15, QFont::Bold), PageColors::kText, this)),
      m_role(ui::elidedLabel(QStringLiteral("memberCardRole"), AppFonts::text(13), PageColors::kGrey, this)),
      m_services(
          ui::elidedLabel(QStringLiteral("memberCardServices"), AppFonts::text(12), PageColors::kLightGrey, this)),
      m_chevron(new QLabel(this))
{
    setObjectName(QStringLiteral("memberCard_") + member.id);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_row->setContentsMargins(16, 12, 14, 12);
    m_row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    texts->addWidget(m_name);
    texts->addWidget(m_role);
    texts->addWidget(m_services);
    texts->addStretch(1);
    // Ignoring the labels' own width keeps a long name from widening the card; the text is elided
    // to the room left between avatar and chevron.
    for (QLabel *label : {m_name, m_role, m_services})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_chevron->setObjectName(QStringLiteral("memberCardChevron"));
    m_row->addLayout(texts, 1);
    m_row->addWidget(m_chevron);
    refresh();
    ui::retranslateWith(this, [this] { refresh(); });
}

void MemberCard::setMember(const TeamMemberModel &member)
{
    // The role counts because a manager's avatar has its own background colour. A change in the
    // assigned services alone keeps the avatar.
    const bool avatarChanged =
        member.name != m_member.name || member.photoUrl != m_member.photoUrl || member.role != m_member.role;
    m_member = member;
    if (avatarChanged) {
        // Deleting the widget also takes it out of the row layout, and the null pointer tells
        // refresh to build a new one.
        delete m_avatar;
        m_avatar = nullptr;
    }
    refresh();
}

void MemberCard::refresh()
{
    if (!m_avatar) {
        const std::optional<QColor> background =
            isManager(m_member) ? std::optional<QColor>(QColor::fromRgba(kManagerAvatar)) : std::nullopt;
        m_avatar = new MemberAvatar(m_member.name, m_member.photoUrl, kAvatarRadius, background, this);
        // Inserted at index 0, because a rebuilt avatar would otherwise end up after the chevron.
        m_row->insertWidget(0, m_avatar, 0, Qt::AlignVCenter);
    }
    m_name->setText(m_member.name);
    m_role->setText(isManager(m_member) ? translate("team_manager", QStringLiteral("Gérant"))
                                        : translate("team_employee", QStringLiteral("Employé")));
    // With no services the line is hidden instead of showing a zero; with three, the default text
    // reads "3 service(s)".
    m_services->setVisible(!m_member.assignedServiceNames.isEmpty());
    m_services->setText(
        fillPlaceholders(translate("team_n_services", QStringLiteral("{count} service(s)")),
                         {{QStringLiteral("count"), QString::number(m_member.assignedServiceNames.size())}}));
    // The arrow points towards the end of the line, so it is mirrored for right-to-left languages.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_chevron->setPixmap(MaterialIcon::pixmap(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                                              QColor::fromRgba(PageColors::kLightGrey), 22));
    setAccessibleName(m_member.name);
}

int MemberCard::heightForWidth(int width) const
{
    return qRound(width / kAspectRatio);
}

QSize MemberCard::sizeHint() const
{
    return {330, heightForWidth(330)};
}

void MemberCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path. The half-pixel inset makes the border fill whole
    // pixels and stay inside the widget: at a width of 330 the box runs from 0.5 to 329.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    painter.fillPath(shape, m_hovered || isDown() ? QColor::fromRgba(PageColors::kPaleGrey) : QColor(Qt::white));
    painter.setPen(QPen(hasFocus() ? QColor::fromRgba(PageColors::kAccent) : QColor::fromRgba(PageColors::kBorder), 1));
    painter.drawPath(shape);
}

void MemberCard::enterEvent(QEnterEvent *event)
{
    // The flag is read only while painting, so a repaint has to be requested here and in
    // leaveEvent for the background to follow the pointer.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MemberCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
