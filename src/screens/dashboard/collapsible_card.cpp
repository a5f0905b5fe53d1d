#include "screens/dashboard/collapsible_card.h"

#include "platform/settings/preferences.h"
#include "platform/ui/card.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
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

// A flat clickable area laid out by its children, lightly shaded under the mouse.
class Pressable : public QAbstractButton
{
public:
    explicit Pressable(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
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

QLabel *iconTile(const QString &icon, QRgb color, QRgb background, int size, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(color), size * 5 / 9));
    const QColor fill = QColor::fromRgba(background);
    tile->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: %2px; }").arg(fill.name()).arg(size / 4));
    return tile;
}

QString forwardChevron(const QWidget *widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                        : QStringLiteral("chevron_right");
}

} // namespace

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
    headerRow->addWidget(iconTile(header.icon, header.iconColor, header.iconBackground, 32, m_header));
    m_title = elided(header.name + QStringLiteral("Title"), AppFonts::text(15, QFont::Bold), kTitle, m_header);
    headerRow->addWidget(m_title);
    m_badge = label(header.name + QStringLiteral("Badge"), AppFonts::text(11, QFont::Bold), 0xFFFFFFFF, m_header);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(22);
    m_badge->setFixedHeight(20);
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; border-radius: 10px; padding: 0 6px; }")
            .arg(QColor::fromRgba(header.badgeColor).name().toUpper()));
    headerRow->addWidget(m_badge);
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

    if (m_preferences)
        m_collapsed = m_preferences->boolean(m_collapsedPreference).value_or(false);
}

void CollapsibleCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

void CollapsibleCard::toggleCollapsed()
{
    m_collapsed = !m_collapsed;
    refresh();
    if (m_preferences)
        m_preferences->setBoolean(m_collapsedPreference, m_collapsed);
}

void CollapsibleCard::refresh()
{
    setVisible(m_rowCount > 0);
    m_badge->setText(QString::number(m_rowCount));
    m_chevron->setPixmap(MaterialIcon::pixmap(
        m_collapsed ? QStringLiteral("expand_more") : QStringLiteral("expand_less"), QColor::fromRgba(kGrey), 24));
    m_chevron->setProperty("pointsDown", m_collapsed);
    m_header->setAccessibleName(m_title->text());
    m_rows->setVisible(!m_collapsed);
}

void CollapsibleCard::setRows(const QList<Row> &rows)
{
    // The rows hold no state; a click may still be on its way to one of them.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    bool first = true;
    for (const Row &row : rows) {
        if (!first) {
            auto *divider = new QFrame(m_rows);
            divider->setFixedHeight(1);
            divider->setStyleSheet(
                QStringLiteral("background: %1; margin: 0 16px;").arg(QColor::fromRgba(kDivider).name()));
            m_rowsLayout->addWidget(divider);
        }
        first = false;
        m_rowsLayout->addWidget(addRow(row));
    }
    m_rowCount = int(rows.size());
    refresh();
}

QAbstractButton *CollapsibleCard::addRow(const Row &row)
{
    auto *button = new Pressable(m_rows);
    button->setObjectName(m_rowPrefix + QLatin1Char('_') + row.name);
    button->setAccessibleName(row.title);
    auto *line = new QHBoxLayout(button);
    line->setContentsMargins(16, 10, 12, 10);
    line->setSpacing(12);
    line->addWidget(iconTile(row.icon, row.iconColor, row.iconBackground, 36, button));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = elided(m_rowPrefix + QStringLiteral("Title"), AppFonts::text(13, QFont::DemiBold), kTitle, button);
    title->setText(row.title);
    QLabel *subtitle = elided(m_rowPrefix + QStringLiteral("Subtitle"), AppFonts::text(12), kGrey, button);
    subtitle->setText(row.subtitle);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);

    if (row.trailing)
        line->addWidget(row.trailing(button));

    QLabel *chevron = label(m_rowPrefix + QStringLiteral("Chevron"), AppFonts::text(12), kGrey, button);
    chevron->setPixmap(MaterialIcon::pixmap(forwardChevron(this), QColor::fromRgba(0xFF94A3B8), 20));
    line->addWidget(chevron);

    if (row.onClick)
        connect(button, &QAbstractButton::clicked, this, row.onClick);
    return button;
}
