#include "screens/statistics/change_indicator.h"

#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kLightGrey = 0xFF94A3B8;

QString veil(QColor color)
{
    color.setAlphaF(0.12);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace

ChangeIndicator::ChangeIndicator(QWidget *parent)
    : QFrame(parent), m_icon(new QLabel(this)),
      m_text(ui::plainLabel(QStringLiteral("changeText"), AppFonts::text(14, QFont::Bold), kLightGrey, this))
{
    setObjectName(QStringLiteral("changeIndicator"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(10, 4, 12, 4);
    line->setSpacing(4);
    m_icon->setFixedSize(18, 18);
    line->addWidget(m_icon);
    line->addWidget(m_text);
    setChange(std::nullopt);
}

void ChangeIndicator::setChange(const std::optional<StatisticsFigures::Change> &change)
{
    setProperty("rising", change && change->isRising());
    QPalette palette = m_text->palette();
    if (!change) {
        m_text->setText(QStringLiteral("N/A"));
        palette.setColor(QPalette::WindowText, QColor::fromRgba(kLightGrey));
        m_text->setPalette(palette);
        m_icon->hide();
        setStyleSheet(QString());
        return;
    }
    const bool rising = change->isRising();
    const QColor color = QColor::fromRgba(rising ? kGreen : kRed);
    m_text->setText(change->text());
    palette.setColor(QPalette::WindowText, color);
    m_text->setPalette(palette);
    m_icon->setPixmap(
        MaterialIcon::pixmap(rising ? QStringLiteral("trending_up") : QStringLiteral("trending_down"), color, 18));
    m_icon->show();
    setStyleSheet(QStringLiteral("QFrame#changeIndicator { background: %1; border-radius: 14px; }").arg(veil(color)));
}

QString ChangeIndicator::text() const
{
    return m_text->text();
}
