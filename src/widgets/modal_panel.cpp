/*
 * Lays out a title row, a scrolling body and an action row, and runs them as a dialog that a
 * coroutine can await. showModalPanel puts the panel into a ui::ModalOverlay and suspends on its
 * result. close looks up the overlay from a widget inside it and finishes it with a value, which
 * is what the awaiting caller receives.
 */
#include "widgets/modal_panel.h"

#include "platform/ui/modal_overlay.h"
#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal kCornerRadius = 16;
constexpr double kMaxHeightShare = 0.85;
constexpr QRgb kText = 0xFF1E293B;

} // namespace

ModalPanel::ModalPanel(QWidget *body, int width, QWidget *parent)
    : QWidget(parent), m_body(body), m_scroll(new QScrollArea(this)), m_scrolled(new QWidget),
      m_titleRow(new QHBoxLayout), m_actionRow(new QHBoxLayout), m_width(width)
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    m_titleRow->setSpacing(12);
    column->addLayout(m_titleRow);

    m_scroll->setObjectName(QStringLiteral("modalPanelScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scrolled content and the viewport behind it get the same white that paintEvent gives the
    // panel.
    QPalette white = m_scrolled->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_scrolled->setPalette(white);
    m_scrolled->setAutoFillBackground(true);
    auto *inner = new QVBoxLayout(m_scrolled);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(body);
    m_scroll->setWidget(m_scrolled);
    m_scroll->viewport()->setPalette(white);
    m_scrolled->installEventFilter(this);
    // The stretch makes the body take up the height left by the title and action rows.
    column->addWidget(m_scroll, 1);

    m_actionRow->setSpacing(8);
    // The leading stretch pushes actions added later to the trailing edge.
    m_actionRow->addStretch(1);
    column->addLayout(m_actionRow);
}

QLabel *ModalPanel::addTitle(const QString &objectName)
{
    QLabel *title = ui::plainLabel(objectName, AppFonts::text(18, QFont::Bold), kText, this);
    title->setWordWrap(true);
    m_titleRow->addWidget(title, 1);
    return title;
}

// Adds up the parts itself, measuring the whole body and not the scroll area's own hint. With a
// title row of 24, a body of 200 and actions of 36, the height is 22 + 24 + 16 + 200 + 16 + 36 +
// 18 = 332.
int ModalPanel::preferredHeight() const
{
    const QMargins margins = layout()->contentsMargins();
    const int inner = m_width - margins.left() - margins.right();
    const int spacing = layout()->spacing();
    // Wrapped text grows taller as it gets narrower, so such a body is measured at the width
    // inside the margins, 352 for a panel of 400.
    const int bodyHeight =
        m_scrolled->hasHeightForWidth() ? m_scrolled->heightForWidth(inner) : m_scrolled->sizeHint().height();
    return margins.top() + m_titleRow->sizeHint().height() + spacing + bodyHeight + spacing
        + m_actionRow->sizeHint().height() + margins.bottom();
}

QSize ModalPanel::sizeHint() const
{
    const QWidget *host = window();
    // A window 800 high caps the panel at 680. While the panel is itself the window there is
    // nothing to measure against, and its preferred height stands.
    const int limit = host && host != this ? int(std::floor(host->height() * kMaxHeightShare)) : preferredHeight();
    return {m_width, qMin(preferredHeight(), limit)};
}

bool ModalPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A body that changes its size needs posts a layout request to m_scrolled. Passing it on makes
    // the panel's parent ask for sizeHint again.
    if (watched == m_scrolled && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void ModalPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, Qt::white);
}

void ModalPanel::close(QWidget *widget, std::optional<QVariant> value)
{
    // A widget that is in no overlay is ignored.
    if (ui::ModalOverlay *overlay = ui::ModalOverlay::of(widget))
        overlay->finish(std::move(value));
}

bool ModalPanel::isOpen(const QWidget *widget)
{
    const ui::ModalOverlay *overlay = widget ? ui::ModalOverlay::of(widget) : nullptr;
    // An overlay that has finished counts as closed even while the object still exists.
    return overlay && !overlay->isFinished();
}

QCoro::Task<std::optional<QVariant>> showModalPanel(QWidget *context, ModalPanel *panel)
{
    // No overlay will take the panel here, so it is deleted, and the caller must not use it
    // afterwards. The empty result looks the same as a dismissal.
    if (!context) {
        delete panel;
        co_return std::nullopt;
    }
    auto *overlay = new ui::ModalOverlay(context);
    overlay->setPanel(panel);
    const std::optional<QVariant> value = co_await overlay->result();
    co_return value;
}
