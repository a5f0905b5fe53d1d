#include "screens/statistics/statistics_views.h"

#include "platform/ui/plain_label.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/elided_label.h"
#include "widgets/ratio_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace statistics_views {

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kAccent = 0xFF558148;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kPillFill = 0xFFF1F5F9;
constexpr QRgb kAvatarFill = 0xFFE4EFE0;
constexpr QRgb kAvatarText = 0xFF446838;
constexpr int kAvatarSize = 36;
constexpr int kRankWidth = 32;

QString rgba(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QLabel *label(const QString &name, const QString &text, const QFont &font, QRgb color, QWidget *parent)
{
    QLabel *result = ui::plainLabel(name, font, color, parent);
    result->setText(text);
    return result;
}

ElidedLabel *elided(const QString &name, const QString &text, const QFont &font, QRgb color, QWidget *parent)
{
    auto *result = new ElidedLabel(name, font, color, parent);
    result->setText(text);
    return result;
}

QLabel *icon(const QString &name, QRgb color, int size, QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setPixmap(MaterialIcon::pixmap(name, QColor::fromRgba(color), size));
    result->setFixedSize(size, size);
    return result;
}

QLabel *pill(const QString &name, const QString &text, QRgb fill, QRgb color, QWidget *parent)
{
    QLabel *result = label(name, text, AppFonts::text(12, QFont::DemiBold), color, parent);
    result->setAlignment(Qt::AlignCenter);
    result->setContentsMargins(10, 3, 10, 3);
    result->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(QColor::fromRgba(fill).name()));
    return result;
}

QLabel *amount(const QString &text, QWidget *parent)
{
    QLabel *result = label(QStringLiteral("rowAmount"), text, AppFonts::text(14, QFont::Bold), kText, parent);
    result->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return result;
}

// A row: an optional rank, then its line, then, on a card, a bar under the line.
struct Row
{
    QWidget *widget;
    QHBoxLayout *line;
    QVBoxLayout *column;
};

Row makeRow(const QString &objectName, std::optional<int> rank)
{
    auto *widget = new QWidget;
    widget->setObjectName(objectName);
    auto *column = new QVBoxLayout(widget);
    const int side = rank ? 8 : 0;
    column->setContentsMargins(side, rank ? 4 : 2, side, rank ? 4 : 2);
    column->setSpacing(6);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    if (rank) {
        QLabel *number = label(QStringLiteral("rowRank"), QString::number(*rank + 1) + QLatin1Char('.'),
                               AppFonts::text(13, QFont::DemiBold), kLightGrey, widget);
        number->setFixedWidth(kRankWidth);
        line->addWidget(number);
    }
    column->addLayout(line);
    return {widget, line, column};
}

void addBar(Row &row, double value, double largest)
{
    auto *bar = new RatioBar(row.widget, 6);
    bar->setObjectName(QStringLiteral("rowBar"));
    bar->setFill(largest > 0 ? value / largest : 0.0, QColor::fromRgba(kAccent));
    row.column->addWidget(bar);
}

// A name over a smaller grey line.
QVBoxLayout *nameAndDetail(const QString &name, const QString &detail, QWidget *parent)
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(elided(QStringLiteral("rowName"), name, AppFonts::text(14, QFont::DemiBold), kText, parent));
    texts->addWidget(elided(QStringLiteral("rowDetail"), detail, AppFonts::text(12), kGrey, parent));
    return texts;
}

} // namespace

QWidget *compareRow(const QString &objectName, const QString &title, const QString &amountText, const QString &count,
                    const QColor &barColor)
{
    auto *row = new QWidget;
    row->setObjectName(objectName);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *bar = new QFrame(row);
    bar->setObjectName(QStringLiteral("compareBar"));
    bar->setFixedSize(4, 40);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(barColor.name()));
    line->addWidget(bar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(elided(QStringLiteral("compareLabel"), title, AppFonts::text(13), kGrey, row));
    texts->addWidget(elided(QStringLiteral("compareAmount"), amountText, AppFonts::text(18, QFont::Bold), kText, row));
    line->addLayout(texts, 1);
    line->addWidget(label(QStringLiteral("compareCount"), count, AppFonts::text(13, QFont::DemiBold), kGrey, row));
    return row;
}

QWidget *changeIndicator(const std::optional<StatisticsFigures::Change> &change)
{
    if (!change) {
        QLabel *none =
            ui::plainLabel(QStringLiteral("changeIndicator"), AppFonts::text(14, QFont::DemiBold), kLightGrey, nullptr);
        none->setText(QStringLiteral("N/A"));
        return none;
    }
    const bool rising = change->isRising();
    const QColor color = QColor::fromRgba(rising ? kGreen : kRed);
    auto *badge = new QFrame;
    badge->setObjectName(QStringLiteral("changeIndicator"));
    badge->setProperty("rising", rising);
    badge->setStyleSheet(
        QStringLiteral("QFrame#changeIndicator { background: %1; border-radius: 14px; }").arg(rgba(color, 0.12)));
    auto *line = new QHBoxLayout(badge);
    line->setContentsMargins(10, 4, 12, 4);
    line->setSpacing(4);
    line->addWidget(
        icon(rising ? QStringLiteral("trending_up") : QStringLiteral("trending_down"), color.rgba(), 18, badge));
    line->addWidget(
        label(QStringLiteral("changeText"), change->text(), AppFonts::text(14, QFont::Bold), color.rgba(), badge));
    return badge;
}

QWidget *deliveryBadge(const QString &objectName, const QString &iconName, const QString &text, qint64 count)
{
    auto *badge = new QFrame;
    badge->setObjectName(objectName);
    badge->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
                             .arg(objectName, QColor::fromRgba(kPillFill).name()));
    auto *line = new QHBoxLayout(badge);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(8);
    line->addWidget(icon(iconName, kGrey, 18, badge));
    line->addWidget(elided(QStringLiteral("badgeLabel"), text, AppFonts::text(13), kGrey, badge), 1);
    line->addWidget(
        label(QStringLiteral("badgeCount"), QString::number(count), AppFonts::text(14, QFont::Bold), kText, badge));
    return badge;
}

QWidget *shopTile(const QString &objectName, const QString &text, const QString &value,
                  const std::optional<QColor> &highlight)
{
    constexpr QRgb kNeutralFill = 0xFFF8FAFC;
    auto *tile = new QFrame;
    tile->setObjectName(objectName);
    tile->setProperty("highlighted", highlight.has_value());
    const QString fill = highlight ? rgba(*highlight, 0.12) : QColor::fromRgba(kNeutralFill).name();
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }").arg(objectName, fill));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    column->addWidget(elided(QStringLiteral("tileLabel"), text, AppFonts::text(12), kGrey, tile));
    column->addWidget(elided(QStringLiteral("tileValue"), value, AppFonts::text(18, QFont::Bold),
                             highlight ? highlight->rgba() : kText, tile));
    return tile;
}

QWidget *letterAvatar(const QString &name, QWidget *parent)
{
    const QString trimmed = name.trimmed();
    QString letter = QStringLiteral("?");
    if (!trimmed.isEmpty()) {
        const bool pair = trimmed.size() >= 2 && trimmed.at(0).isHighSurrogate() && trimmed.at(1).isLowSurrogate();
        letter = trimmed.left(pair ? 2 : 1).toUpper();
    }
    QLabel *avatar = label(QStringLiteral("rowAvatar"), letter, AppFonts::text(15, QFont::Bold), kAvatarText, parent);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(kAvatarSize, kAvatarSize);
    avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                              .arg(QColor::fromRgba(kAvatarFill).name())
                              .arg(kAvatarSize / 2));
    return avatar;
}

QString clientName(const StatisticsFigures::ClientRow &row)
{
    return row.name.value_or(translate("common_client", QStringLiteral("Client")));
}

QString visitsText(qint64 visits)
{
    const QString fallback = visits >= 2 ? QStringLiteral("{n} visites") : QStringLiteral("{n} visite");
    return fillPlaceholders(translate("stats_n_visits", fallback), {{QStringLiteral("n"), QString::number(visits)}});
}

QString soldText(qint64 quantity)
{
    const QString fallback = quantity > 1 ? QStringLiteral("{n} vendus") : QStringLiteral("{n} vendu");
    return fillPlaceholders(translate("stats_n_sold", fallback), {{QStringLiteral("n"), QString::number(quantity)}});
}

QString newClientsText(qint64 count)
{
    // A translation covers every count as it stands.
    return translate("stats_n_new_clients",
                     count == 1 ? QStringLiteral("nouveau client") : QStringLiteral("nouveaux clients"));
}

QString appointmentsText(qint64 count)
{
    return QString::number(count) + QLatin1Char(' ') + translate("stats_rdv", QStringLiteral("RDV"));
}

QWidget *serviceRow(const StatisticsFigures::ServiceRow &service, const QString &currency, std::optional<int> rank,
                    qint64 largest)
{
    Row row = makeRow(QStringLiteral("serviceRow"), rank);
    row.line->addWidget(
        elided(QStringLiteral("rowName"), service.name, AppFonts::text(14, QFont::DemiBold), kText, row.widget), 1);
    row.line->addWidget(label(QStringLiteral("rowCount"), QString::number(service.count) + QLatin1Char('x'),
                              AppFonts::text(13), kGrey, row.widget));
    row.line->addWidget(amount(CurrencyHelper::format(service.revenue, currency), row.widget));
    if (!rank)
        addBar(row, double(service.count), double(largest));
    return row.widget;
}

QWidget *newClientRow(const StatisticsFigures::ClientRow &client)
{
    Row row = makeRow(QStringLiteral("newClientRow"), std::nullopt);
    row.line->addWidget(icon(QStringLiteral("fiber_new"), kAccent, 20, row.widget));
    row.line->addWidget(elided(QStringLiteral("rowName"), clientName(client), AppFonts::text(14), kText, row.widget),
                        1);
    return row.widget;
}

QWidget *topClientRow(const StatisticsFigures::ClientRow &client, const QString &currency, std::optional<int> rank)
{
    Row row = makeRow(QStringLiteral("topClientRow"), rank);
    const QString name = clientName(client);
    row.line->addWidget(letterAvatar(name, row.widget));
    row.line->addLayout(nameAndDetail(name, visitsText(client.visits), row.widget), 1);
    row.line->addWidget(amount(CurrencyHelper::format(client.spent, currency), row.widget));
    return row.widget;
}

QWidget *recurringClientRow(const StatisticsFigures::ClientRow &client, const QString &currency,
                            std::optional<int> rank)
{
    Row row = makeRow(QStringLiteral("recurringClientRow"), rank);
    const QString name = clientName(client);
    const QString spent = CurrencyHelper::format(client.spent, currency) + QLatin1Char(' ')
        + translate("stats_spent", QStringLiteral("dépensés"));
    row.line->addWidget(letterAvatar(name, row.widget));
    row.line->addLayout(nameAndDetail(name, spent, row.widget), 1);
    row.line->addWidget(pill(QStringLiteral("rowVisits"), QString::number(client.visits) + QLatin1Char('x'), 0xFFE4EFE0,
                             kAvatarText, row.widget));
    return row.widget;
}

QWidget *memberRow(const StatisticsFigures::MemberRow &member, const QString &currency, std::optional<int> rank,
                   double largest)
{
    Row row = makeRow(QStringLiteral("memberRow"), rank);
    row.line->addWidget(letterAvatar(member.name, row.widget));
    row.line->addLayout(nameAndDetail(member.name, appointmentsText(member.count), row.widget), 1);
    row.line->addWidget(amount(CurrencyHelper::format(member.revenue, currency), row.widget));
    if (!rank)
        addBar(row, member.revenue, largest);
    return row.widget;
}

QWidget *productRow(const StatisticsFigures::ProductRow &product, const QString &currency, std::optional<int> rank,
                    qint64 largest)
{
    Row row = makeRow(QStringLiteral("productRow"), rank);
    row.line->addWidget(
        elided(QStringLiteral("rowName"), product.name, AppFonts::text(14, QFont::DemiBold), kText, row.widget), 1);
    row.line->addWidget(pill(QStringLiteral("rowSold"), soldText(product.quantity), kPillFill, kGrey, row.widget));
    row.line->addWidget(amount(CurrencyHelper::format(product.revenue, currency), row.widget));
    if (!rank)
        addBar(row, double(product.quantity), double(largest));
    return row.widget;
}

} // namespace statistics_views
