/*
 * Shows a single translated title at the leading top corner of a page filled with the background
 * colour.
 */
#include "screens/shell/placeholder_screen.h"

#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const char *titleKey, QString frenchTitle, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("placeholderScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgb(AppTheme::kPageBackground));
    setPalette(background);

    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(AppFonts::text(26, QFont::Bold));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::scheme().onSurface.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(m_title);
    // Takes the spare height, so the title stays at the top.
    layout->addStretch(1);

    // This callback is the only place that sets the text. It keeps `titleKey` as a bare pointer,
    // so the string must outlive the widget, as a literal does; `frenchTitle` is copied.
    ui::retranslateWith(this, [this, titleKey, frenchTitle] { m_title->setText(translate(titleKey, frenchTitle)); });
}

QString PlaceholderScreen::title() const
{
    return m_title->text();
}
