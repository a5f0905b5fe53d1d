#include "widgets/page_frame.h"

#include "theme/app_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A page paints its background itself instead of being filled as an opaque widget: the window
// repaints a changed opaque widget apart from the changed widgets around and inside it, so that
// a page whose texts and layout changed together had every card and text in it painted twice
// in one repaint.
class PageBackground : public QWidget
{
public:
    PageBackground() = default;

protected:
    void paintEvent(QPaintEvent *event) override { QPainter(this).fillRect(event->rect(), palette().window()); }
};

} // namespace

PageFrame::PageFrame(const QString &name, int spacing, QWidget *parent)
    : QScrollArea(parent), m_page(new PageBackground), m_column(new QVBoxLayout(m_page))
{
    setObjectName(name + QStringLiteral("Scroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    m_page->setObjectName(name + QStringLiteral("Page"));
    paintBackground(m_page);
    m_column->setContentsMargins(kColumnMargins);
    m_column->setSpacing(spacing);
    setWidget(m_page);
    // Its palette stays, the fill goes (setWidget() sets it again): see PageBackground.
    m_page->setAutoFillBackground(false);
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
