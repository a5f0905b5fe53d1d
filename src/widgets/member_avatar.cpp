/*
 * Shows a person as a round picture or as initials on a disc. The choice is made once, in the
 * constructor: a non-empty address creates a NetworkImage child that covers the widget, otherwise
 * m_photo stays null. shownText and paintEvent test that same pointer, so the reported text agrees
 * with what is painted.
 */
#include "widgets/member_avatar.h"

#include "platform/ui/network_image.h"
#include "theme/app_fonts.h"

#include <QPainter>
#include <QRegularExpression>

MemberAvatar::MemberAvatar(const QString &name, std::optional<QString> photoUrl, int radius,
                           std::optional<QColor> backgroundColor, QWidget *parent)
    : QWidget(parent), m_name(name), m_background(backgroundColor.value_or(QColor::fromRgb(kDefaultBackground))),
      m_radius(radius)
{
    setObjectName(QStringLiteral("memberAvatar"));
    setAccessibleName(name);
    setFixedSize(2 * radius, 2 * radius);
    if (photoUrl && !photoUrl->isEmpty()) {
        m_photo = new ui::NetworkImage(this);
        m_photo->setRound(true);
        // The image falls back to the same colour that the disc would have.
        m_photo->setFallbackColor(m_background);
        m_photo->setGeometry(rect());
        m_photo->setUrl(*photoUrl);
    }
}

namespace {

// One UTF-16 code unit, but never half of a surrogate pair: a lone half draws as a box.
QString firstCharacter(const QString &word)
{
    if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate())
        return word.left(2);
    return word.left(1);
}

} // namespace

QString MemberAvatar::initialsOf(const QString &name)
{
    // Built once and shared by later calls. The Unicode option lets \s also match spaces outside
    // ASCII.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // Trimming first keeps an empty word from the front of the list. "anna maria lee" gives "AM",
    // and "anna" alone gives "A".
    const QStringList words = trimmed.split(whiteSpace);
    if (words.size() >= 2)
        return (firstCharacter(words[0]) + firstCharacter(words[1])).toUpper();
    return firstCharacter(trimmed).toUpper();
}

QString MemberAvatar::shownText() const
{
    return m_photo ? QString() : initialsOf(m_name);
}

QSize MemberAvatar::sizeHint() const
{
    return {2 * m_radius, 2 * m_radius};
}

void MemberAvatar::paintEvent(QPaintEvent *)
{
    if (m_photo)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawEllipse(QRectF(0, 0, 2.0 * m_radius, 2.0 * m_radius));
    painter.setPen(QColor::fromRgb(kInitialsColor));
    // A radius of 20 gives size 16; the lower bound keeps the size at 1 for a radius of 0.
    painter.setFont(AppFonts::text(qMax(1, qRound(m_radius * 0.8)), QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, initialsOf(m_name));
}
