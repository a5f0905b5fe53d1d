#include "screens/statistics/statistics_row.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "widgets/ratio_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kAccent = 0xFF558148;
constexpr QRgb kAvatarFill = 0xFFE4EFE0;
constexpr QRgb kAvatarText = 0xFF446838;
constexpr QRgb kPillFill = 0xFFF1F5F9;
constexpr int kAvatarSize = 36;
constexpr int kRankWidth = 32;

QString firstLetter(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    const bool pair = trimmed.size() >= 2 && trimmed.at(0).isHighSurrogate() && trimmed.at(1).isLowSurrogate();
    return trimmed.left(pair ? 2 : 1).toUpper();
}

} // namespace

StatisticsRow::StatisticsRow(const QString &objectName, const Parts &parts, QWidget *parent)
    : QWidget(parent),
      m_name(ui::elidedLabel(QStringLiteral("rowName"), AppFonts::text(14, QFont::DemiBold), kText, this))
{
    setObjectName(objectName);
    auto *column = new QVBoxLayout(this);
    const int side = parts.rank ? 8 : 0;
    column->setContentsMargins(side, parts.rank ? 4 : 2, side, parts.rank ? 4 : 2);
    column->setSpacing(6);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    column->addLayout(line);

    if (parts.rank) {
        m_rank = ui::plainLabel(QStringLiteral("rowRank"), AppFonts::text(13, QFont::DemiBold), kLightGrey, this);
        m_rank->setFixedWidth(kRankWidth);
        line->addWidget(m_rank);
    }
    if (parts.avatar) {
        m_avatar = ui::plainLabel(QStringLiteral("rowAvatar"), AppFonts::text(15, QFont::Bold), kAvatarText, this);
        m_avatar->setAlignment(Qt::AlignCenter);
        m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
        ui::showRoundedFill(m_avatar, QColor::fromRgba(kAvatarFill), kAvatarSize / 2);
        line->addWidget(m_avatar);
    }
    if (!parts.icon.isEmpty()) {
        auto *icon = new QLabel(this);
        icon->setPixmap(MaterialIcon::pixmap(parts.icon, QColor::fromRgba(kAccent), 20));
        icon->setFixedSize(20, 20);
        line->addWidget(icon);
    }
    if (parts.detail) {
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(m_name);
        m_detail = ui::elidedLabel(QStringLiteral("rowDetail"), AppFonts::text(12), kGrey, this);
        texts->addWidget(m_detail);
        line->addLayout(texts, 1);
    } else {
        line->addWidget(m_name, 1);
    }
    if (parts.count) {
        m_count = ui::plainLabel(QStringLiteral("rowCount"), AppFonts::text(13), kGrey, this);
        line->addWidget(m_count);
    }
    if (!parts.pill.isEmpty()) {
        m_pill =
            ui::plainLabel(parts.pill, AppFonts::text(12, QFont::DemiBold), parts.avatar ? kAvatarText : kGrey, this);
        m_pill->setAlignment(Qt::AlignCenter);
        m_pill->setContentsMargins(10, 3, 10, 3);
        ui::showRoundedFill(m_pill, QColor::fromRgba(parts.avatar ? kAvatarFill : kPillFill), 10);
        line->addWidget(m_pill, 0, Qt::AlignVCenter);
    }
    if (parts.amount) {
        m_amount = ui::plainLabel(QStringLiteral("rowAmount"), AppFonts::text(14, QFont::Bold), kText, this);
        m_amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        line->addWidget(m_amount);
    }
    if (parts.bar) {
        m_bar = new RatioBar(this, 6);
        m_bar->setObjectName(QStringLiteral("rowBar"));
        column->addWidget(m_bar);
    }
}

void StatisticsRow::setRank(int index)
{
    if (m_rank)
        m_rank->setText(QString::number(index + 1) + QLatin1Char('.'));
}

void StatisticsRow::setName(const QString &name)
{
    m_name->setText(name);
    if (m_avatar)
        m_avatar->setText(firstLetter(name));
}

void StatisticsRow::setDetail(const QString &detail)
{
    if (m_detail)
        m_detail->setText(detail);
}

void StatisticsRow::setCount(const QString &count)
{
    if (m_count)
        m_count->setText(count);
}

void StatisticsRow::setPill(const QString &pill)
{
    if (m_pill)
        m_pill->setText(pill);
}

void StatisticsRow::setAmount(const QString &amount)
{
    if (m_amount)
        m_amount->setText(amount);
}

void StatisticsRow::setBar(double value, double largest)
{
    if (m_bar)
        m_bar->setFill(largest > 0 ? value / largest : 0.0, QColor::fromRgba(kAccent));
}
