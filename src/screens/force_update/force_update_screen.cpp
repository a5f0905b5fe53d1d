/*
 * Lays out a centred page with a tinted icon tile, a title, a message and one button. The
 * constructor builds and connects the widgets but writes no text into them; the three texts come
 * from the callback handed to ui::retranslateWith. A press on the button leads to openDownload,
 * which hands a web address to the system and changes nothing on the page.
 */
#include "screens/force_update/force_update_screen.h"

#include "platform/settings/deployment_settings.h"
#include "platform/settings/url_launcher.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "widgets/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// The labels, the button and the tile start without a parent. Adding them to columnLayout makes
// the column their owner, and the column passes to this page when its row joins the outer layout.
ForceUpdateScreen::ForceUpdateScreen(QWidget *parent)
    : QWidget(parent), m_title(new QLabel), m_message(new QLabel), m_download(new QPushButton)
{
    setObjectName(QStringLiteral("forceUpdateScreen"));
    PageFrame::paintBackground(this);

    const QColor brand = QColor::fromRgb(AppTheme::kSeed);
    auto *tile = new QLabel;
    tile->setFixedSize(88, 88);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(MaterialIcon::pixmap(QStringLiteral("system_update"), brand, 44));
    QColor tint = brand;
    // Only the copy is made translucent; brand itself stays opaque for the icon drawn above it.
    tint.setAlphaF(0.12);
    ui::showRoundedFill(tile, tint, 22);

    m_title->setObjectName(QStringLiteral("forceUpdateTitle"));
    m_title->setFont(AppFonts::display(28));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::scheme().onSurface.name()));

    m_message->setObjectName(QStringLiteral("forceUpdateMessage"));
    m_message->setFont(AppFonts::text(15));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::scheme().onSurfaceVariant.name()));

    m_download->setObjectName(QStringLiteral("forceUpdateDownloadButton"));
    m_download->setMinimumHeight(48);
    m_download->setCursor(Qt::PointingHandCursor);
    connect(m_download, &QPushButton::clicked, this, &ForceUpdateScreen::openDownload);

    auto *column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // With no spacing of its own, the layout's gaps are exactly the addSpacing values below: 28,
    // 14 and 32.
    columnLayout->setSpacing(0);
    columnLayout->addWidget(tile, 0, Qt::AlignHCenter);
    columnLayout->addSpacing(28);
    columnLayout->addWidget(m_title);
    columnLayout->addSpacing(14);
    columnLayout->addWidget(m_message);
    columnLayout->addSpacing(32);
    columnLayout->addWidget(m_download);

    // The column takes up to its maximum width; the margins take the rest.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // In a page 1064 wide, the margins of 32 leave 1000, the column stops at 440 and each stretch
    // gets 280. In a narrow page the 1000 to 1 factors give the column nearly all the width.
    row->addWidget(column, 1000);
    row->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    ui::retranslateWith(this, [this] {
        m_title->setText(translate("force_update_title", QStringLiteral("Mise a jour requise")));
        m_message->setText(translate("force_update_message",
                                     QStringLiteral("Une nouvelle version de Velora Desktop est disponible. "
                                                    "Veuillez telecharger la derniere version pour continuer.")));
        m_download->setText(translate("force_update_button", QStringLiteral("Telecharger la mise a jour")));
    });
}

// The address is put together at each press from the deployment settings current at that moment,
// so no copy of it is kept in the page.
void ForceUpdateScreen::openDownload()
{
    // The page stays as it is whether or not a browser could be opened.
    settings::UrlLauncher::open(
        QUrl(settings::DeploymentSettings::current().downloadSite() + QStringLiteral("/download.html")));
}
