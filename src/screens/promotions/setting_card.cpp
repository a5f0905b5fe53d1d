/*
 * Builds a card whose switch never moves by itself: a click is undone at once and passed on as a
 * request, and the owner of the card answers with setOn(). That one method also decides whether
 * the settings button is seen, so the switch and the button cannot disagree. The texts start empty
 * and come through the setters.
 */
#include "screens/promotions/setting_card.h"

#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/toggle_switch.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

SettingCard::SettingCard(const QString &objectName, const QString &icon, QRgb tint, QRgb iconColor, QWidget *parent)
    : QFrame(parent),
      m_title(ui::plainLabel(QStringLiteral("settingTitle"), AppFonts::text(15, QFont::Bold), 0xFF1E293B, this)),
      m_subtitle(ui::plainLabel(QStringLiteral("settingSubtitle"), AppFonts::text(12), 0xFF64748B, this)),
      m_switch(new ui::ToggleSwitch(this)), m_configureRow(new QWidget(this)),
      m_configure(new QPushButton(m_configureRow))
{
    setObjectName(objectName);
    // The rule names this object because QLabel is itself a QFrame: a bare QFrame selector would
    // draw the border around the title and the subtitle too. The name must therefore be usable in
    // a style sheet selector.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E2E8F0; border-radius: 16px; }")
                      .arg(objectName));
    m_subtitle->setWordWrap(true);
    m_switch->setObjectName(QStringLiteral("settingSwitch"));
    m_configure->setObjectName(QStringLiteral("settingConfigureButton"));
    m_configure->setProperty("variant", QStringLiteral("outlined"));
    m_configure->setIcon(MaterialIcon::icon(QStringLiteral("tune"), AppTheme::scheme().primary, 18));
    m_configure->setCursor(Qt::PointingHandCursor);

    auto *iconBox = new QLabel(this);
    iconBox->setFixedSize(40, 40);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(iconColor), 22));
    ui::showRoundedFill(iconBox, QColor::fromRgba(tint), 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(iconBox, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);

    auto *configureLayout = new QHBoxLayout(m_configureRow);
    configureLayout->setContentsMargins(0, 0, 0, 0);
    configureLayout->addWidget(m_configure);
    configureLayout->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);
    column->addLayout(row);
    column->addWidget(m_configureRow);

    connect(m_switch, &ui::ToggleSwitch::clicked, this, [this](bool on) {
        // The switch waits for the stored value.
        setOn(!on);
        Q_EMIT switchRequested(on);
    });
    connect(m_configure, &QPushButton::clicked, this, &SettingCard::configureRequested);
    // Starts in the off state, which also hides the settings row until a stored value says
    // otherwise.
    setOn(false);
}

void SettingCard::setTitle(const QString &title)
{
    m_title->setText(title);
    m_switch->setText(title);
}

void SettingCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

void SettingCard::setConfigureLabel(const QString &label)
{
    m_configure->setText(label);
}

void SettingCard::setOn(bool on)
{
    // Showing a stored value is not a click or a change by the owner, so the switch must not
    // announce it.
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(on);
    // The whole row is hidden, not just its button, so the layout gives its height back while the
    // offer is off.
    m_configureRow->setVisible(on);
}

bool SettingCard::isOn() const
{
    return m_switch->isChecked();
}
