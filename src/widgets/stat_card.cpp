#include "widgets/stat_card.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kTitleGrey = 0xFF757575;
constexpr QRgb kSubtitleGrey = 0xFF9E9E9E;
constexpr QRgb kValueColor = 0xFF1A1C18;
// Small enough that three cards side by side hold a five-figure amount at the smallest window.
constexpr int kIconTile = 44;
constexpr int kPadding = 16;

} // namespace

StatCard::StatCard(const QString &title, const QString &value, const QString &icon, const QColor &color,
                   std::optional<QString> subtitle, QWidget *parent)
    : ui::Card(parent), m_iconTile(new QLabel(this)),
      m_title(ui::elidedLabel(QStringLiteral("statCardTitle"), AppFonts::text(13), kTitleGrey, this)),
      m_value(ui::elidedLabel(QStringLiteral("statCardValue"), AppFonts::text(22, QFont::Bold), kValueColor, this)),
      m_subtitle(ui::elidedLabel(QStringLiteral("statCardSubtitle"), AppFonts::text(11), kSubtitleGrey, this))
{
    setObjectName(QStringLiteral("statCard"));
    m_iconTile->setObjectName(QStringLiteral("statCardIcon"));
    m_iconTile->setFixedSize(kIconTile, kIconTile);
    m_iconTile->setAlignment(Qt::AlignCenter);
    setIcon(icon, color);

    // The value takes the room the card gives it; fitValue() sizes its type to that room.
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_value->installEventFilter(this);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_value);
    texts->addWidget(m_subtitle);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(12);
    row->addWidget(m_iconTile, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);

    setTitle(title);
    setValue(value);
    setSubtitle(std::move(subtitle));
}

void StatCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

void StatCard::setValue(const QString &value)
{
    m_value->setText(value);
    fitValue();
}

bool StatCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_value && event->type() == QEvent::Resize)
        fitValue();
    return ui::Card::eventFilter(watched, event);
}

void StatCard::fitValue()
{
    // Until the layout sets its geometry the label's width is no room at all.
    if (!m_value->testAttribute(Qt::WA_Resized))
        return;
    const int room = m_value->width();
    if (room == m_fittedWidth && m_value->text() == m_fittedText)
        return;
    m_fittedWidth = room;
    m_fittedText = m_value->text();
    constexpr int kLargest = 22;
    constexpr int kSmallest = 14;
    // Each size is a font engine of its own, costly to make: the width grows with the size, so
    // one measurement at the largest size tells the size that fits, checked once at that size.
    const int widest = QFontMetrics(AppFonts::text(kLargest, QFont::Bold)).horizontalAdvance(m_fittedText);
    int size = kLargest;
    if (widest > room) {
        size = std::clamp(int(qint64(kLargest) * std::max(room, 0) / widest), kSmallest, kLargest - 1);
        while (size > kSmallest
               && QFontMetrics(AppFonts::text(size, QFont::Bold)).horizontalAdvance(m_fittedText) > room)
            --size;
    }
    m_value->setFont(AppFonts::text(size, QFont::Bold));
}

void StatCard::setIcon(const QString &icon, const QColor &color)
{
    QColor tint = color;
    tint.setAlphaF(0.10);
    m_iconTile->setPixmap(MaterialIcon::pixmap(icon, color, 24));
    ui::showRoundedFill(m_iconTile, tint, 10);
    m_iconTile->setProperty("iconColor", color);
}

void StatCard::setSubtitle(std::optional<QString> subtitle)
{
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
    // An empty label has no height of its own: give it the height of a line of text, measured
    // once.
    if (subtitle && m_subtitleLineHeight == 0) {
        QLabel probe(QStringLiteral("Ag"));
        probe.setFont(m_subtitle->font());
        m_subtitleLineHeight = probe.sizeHint().height();
    }
    m_subtitle->setMinimumHeight(subtitle ? m_subtitleLineHeight : 0);
}
