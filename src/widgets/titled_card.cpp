/*
 * Lays out a card as a column with a header row on top and one content widget below. The title
 * stays for the card's life, while the trailing widget and the content are slots: setting one
 * discards the old widget and puts the new one in its place.
 */
#include "widgets/titled_card.h"

#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kTitleColor = 0xFF1E293B;
constexpr int kHeaderHeight = 36;

// Later, not now: the widget may be the sender of what led here.
void discard(QWidget *widget)
{
    if (!widget)
        return;
    // Hiding and unparenting take the widget out of the card and its layout at once, while the
    // deletion waits for the event loop.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

TitledCard::TitledCard(const QString &objectName, QWidget *parent)
    : ui::Card(parent),
      m_title(ui::plainLabel(objectName + QStringLiteral("Title"), AppFonts::text(16, QFont::Bold), kTitleColor, this)),
      m_header(new QHBoxLayout), m_column(new QVBoxLayout(this))
{
    setObjectName(objectName);
    setRadius(16);
    m_title->setWordWrap(true);
    // Cards side by side keep their first lines level, with or without a trailing button.
    m_title->setMinimumHeight(kHeaderHeight);
    m_column->setContentsMargins(20, 18, 20, 20);
    m_column->setSpacing(16);
    m_header->setSpacing(8);
    // The stretch gives the title the spare width, which pushes a trailing widget to the end of
    // the line.
    m_header->addWidget(m_title, 1);
    m_column->addLayout(m_header);
}

void TitledCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString TitledCard::title() const
{
    return m_title->text();
}

void TitledCard::setTrailing(QWidget *trailing)
{
    // Setting the same widget again must stop here, or it would be discarded and then added back
    // while awaiting deletion.
    if (trailing == m_trailing)
        return;
    discard(m_trailing);
    m_trailing = trailing;
    if (trailing)
        m_header->addWidget(trailing, 0, Qt::AlignVCenter);
}

void TitledCard::setContent(QWidget *content)
{
    if (content == m_content)
        return;
    discard(m_content);
    m_content = content;
    if (content)
        m_column->addWidget(content);
}
