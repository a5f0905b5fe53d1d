#include "widgets/page_frame.h"

#include "theme/app_theme.h"

#include <QVBoxLayout>

PageFrame::PageFrame(const QString &name, int spacing, QWidget *parent)
    : QScrollArea(parent), m_page(new QWidget), m_column(new QVBoxLayout(m_page))
{
    setObjectName(name + QStringLiteral("Scroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    m_page->setObjectName(name + QStringLiteral("Page"));
    paintBackground(m_page);
    m_column->setContentsMargins(kColumnMargins);
    m_column->setSpacing(spacing);
    setWidget(m_page);
}

void PageFrame::paintBackground(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette background = widget->palette();
    background.setColor(QPalette::Window, QColor::fromRgba(AppTheme::kPageBackground));
    widget->setPalette(background);
}

PageFrame *PageFrame::fill(QWidget *screen, const QString &name, int spacing)
{
    auto *frame = new PageFrame(name, spacing, screen);
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return frame;
}
