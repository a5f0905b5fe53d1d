/*
 * Frames content as a modal dialog and delivers its closing value to the caller that awaits it.
 * showDesktopDialog puts the frame into an overlay and returns the overlay's result; close finds
 * that overlay from a widget inside it and finishes it. In between, the frame sizes itself:
 * preferredHeight measures the parts at the fixed width, sizeHint caps the sum by the window's
 * height, and updateScrollBar allows scrolling only when the content does not fit. Layout requests
 * of the body and resizes of the frame keep these in step.
 */
#include "widgets/desktop_dialog.h"

#include "platform/ui/divider.h"
#include "platform/ui/modal_overlay.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal kCornerRadius = 16;
constexpr int kActionsBottomMargin = 20;

// A task that completes with no value, so a caller without a context can await the result like any
// other.
QCoro::Task<std::optional<QVariant>> nothing()
{
    co_return std::nullopt;
}

} // namespace

// The members are initialised in the order the class declares them, and several use an earlier one
// as parent: the title bar has to exist before its row, title and close button. The body starts
// without a parent and is handed to the scroll area below.
DesktopDialog::DesktopDialog(const QString &title, QWidget *content, int width, QWidget *parent)
    : QWidget(parent), m_titleBar(new QWidget(this)), m_titleRow(new QHBoxLayout(m_titleBar)),
      m_title(new QLabel(title, m_titleBar)), m_closeButton(new QToolButton(m_titleBar)),
      m_line(ui::divider(this, AppTheme::scheme().outlineVariant)), m_scroll(new QScrollArea(this)),
      m_body(new QWidget), m_content(content), m_actions(new QWidget(this)), m_actionRow(new QHBoxLayout(m_actions)),
      m_width(width)
{
    setObjectName(QStringLiteral("desktopDialog"));
    const ColorScheme &scheme = AppTheme::scheme();

    m_titleBar->setObjectName(QStringLiteral("dialogTitleBar"));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(AppFonts::text(18, QFont::DemiBold));
    ui::setTextColor(m_title, scheme.onSurface);

    m_closeButton->setObjectName(QStringLiteral("dialogCloseButton"));
    m_closeButton->setIcon(MaterialIcon::icon(QStringLiteral("close"), scheme.onSurfaceVariant, 20));
    m_closeButton->setIconSize(QSize(20, 20));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFixedSize(36, 36);
    m_closeButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 18px; background: transparent; }"
                       "QToolButton:hover { background: rgba(0,0,0,18); }"));
    ui::retranslateWith(m_closeButton, [button = m_closeButton] {
        const QString label = translate("common_close", QStringLiteral("Fermer"));
        button->setAccessibleName(label);
        button->setToolTip(label);
    });
    // Closes without a value, so the awaiting caller gets nothing.
    connect(m_closeButton, &QToolButton::clicked, this, [this] { close(this); });

    m_titleRow->setContentsMargins(24, 16, 14, 12);
    m_titleRow->setSpacing(8);
    m_titleRow->addWidget(m_title, 1);
    m_titleRow->addWidget(m_closeButton, 0, Qt::AlignTop);

    m_line->setObjectName(QStringLiteral("dialogDivider"));
    // Without a title the close button stands alone above the content: no line to underline.
    m_line->setVisible(!title.isEmpty());

    m_body->setObjectName(QStringLiteral("dialogBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    if (content)
        bodyLayout->addWidget(content);
    // The body's layout requests are the sign that the content wants another size; eventFilter
    // handles them.
    m_body->installEventFilter(this);

    m_scroll->setObjectName(QStringLiteral("dialogScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_body);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns background filling on for the widget it is given.
    m_body->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#dialogScroll, #dialogScroll > QWidget, #dialogBody "
                                           "{ background: transparent; }"));

    m_actions->setObjectName(QStringLiteral("dialogActions"));
    m_actionRow->setContentsMargins(kBodyMargin, 0, kBodyMargin, kActionsBottomMargin);
    m_actionRow->setSpacing(8);
    m_actionRow->addStretch(1);
    // Stays hidden until addAction shows it, so a dialog without actions reserves no height for
    // the row.
    m_actions->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_line);
    // Only the body stretches: when the height is capped, it gives way and scrolls while the title
    // and the actions keep their size.
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_actions);
}

void DesktopDialog::addTitleLeading(QWidget *widget)
{
    widget->setParent(m_titleBar);
    // Inserting at the title's current index keeps the order of the calls: after A and then B, the
    // row reads A, B, title.
    m_titleRow->insertWidget(m_titleRow->indexOf(m_title), widget, 0, Qt::AlignVCenter);
    updateGeometry();
}

void DesktopDialog::addAction(QPushButton *action)
{
    action->setParent(m_actions);
    // One height for every action, whatever the script of its text.
    action->setFixedHeight(40);
    m_actionRow->addWidget(action);
    m_actions->show();
    updateGeometry();
}

void DesktopDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    m_line->setVisible(!title.isEmpty());
    updateGeometry();
}

int DesktopDialog::preferredHeight() const
{
    // Styles and fonts change sizes: measure the content as it will be shown.
    m_body->ensurePolished();
    const int titleHeight =
        m_titleBar->hasHeightForWidth() ? m_titleBar->heightForWidth(m_width) : m_titleBar->sizeHint().height();
    const int bodyHeight = m_body->hasHeightForWidth() ? m_body->heightForWidth(m_width) : m_body->sizeHint().height();
    // isHidden reflects the explicit show and hide calls made on these parts. isVisible would be
    // false for both while the dialog itself is not shown yet, and the measured height would come
    // out too small.
    const int actionsHeight = m_actions->isHidden() ? 0 : m_actions->sizeHint().height();
    const int lineHeight = m_line->isHidden() ? 0 : m_line->height();
    return titleHeight + lineHeight + bodyHeight + actionsHeight;
}

QSize DesktopDialog::sizeHint() const
{
    const QWidget *host = window();
    // In a window 750 high the limit is 637.5, rounded down to 637. A dialog that is not inside
    // another widget is its own window and has nothing to be limited by, so it asks for its full
    // height.
    const int limit = host && host != this ? int(std::floor(host->height() * kMaxHeightShare)) : preferredHeight();
    return {m_width, qMin(preferredHeight(), limit)};
}

void DesktopDialog::close(QWidget *widget, std::optional<QVariant> value)
{
    if (ui::ModalOverlay *overlay = ui::ModalOverlay::of(widget))
        overlay->finish(std::move(value));
}

// Starts with the widget itself and walks up its parents, so the nearest dialog wins; gives null
// when there is none.
DesktopDialog *DesktopDialog::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<const DesktopDialog *>(w))
            return const_cast<DesktopDialog *>(dialog);
    }
    return nullptr;
}

void DesktopDialog::bringIntoView(QWidget *widget)
{
    // A widget just shown is placed by the next layout pass: scroll once it has its place.
    QTimer::singleShot(0, widget, [widget] {
        DesktopDialog *dialog = of(widget);
        if (dialog && widget->isVisible())
            dialog->m_scroll->ensureWidgetVisible(widget, 0, kBodyMargin);
    });
}

void DesktopDialog::updateScrollBar()
{
    // A scroll bar shown while the frame was still growing would keep itself: it narrows the
    // body, the wrapped texts grow taller, and the content no longer fits. Only content taller
    // than the frame can hold scrolls.
    const bool fits = preferredHeight() <= height();
    m_scroll->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void DesktopDialog::resizeEvent(QResizeEvent *event)
{
    updateScrollBar();
    QWidget::resizeEvent(event);
}

bool DesktopDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The content changed size: the frame follows, within the height limit.
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // Needed besides resizeEvent: content that grows while the frame is already at its limit
        // brings no resize, yet it now has to scroll.
        updateScrollBar();
    }
    // The event is passed on, not consumed, so the body still lays itself out.
    return QWidget::eventFilter(watched, event);
}

void DesktopDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The area outside the rounded corners is left unpainted, so whatever lies behind the dialog
    // shows there.
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, Qt::white);
}

// Takes over `child` in either case: it is deleted when there is no context to open over, and
// otherwise goes into the new dialog's body. Callers must not delete it or use it after the dialog
// has closed.
QCoro::Task<std::optional<QVariant>> showDesktopDialog(QWidget *context, const QString &title, QWidget *child,
                                                       int width)
{
    if (!context) {
        delete child;
        return nothing();
    }
    return showDesktopDialog(context, new DesktopDialog(title, child, width));
}

// A plain function, not a coroutine: the overlay is set up before it returns, so the dialog opens
// even when the caller drops the task. A dialog passed without a context is deleted here.
QCoro::Task<std::optional<QVariant>> showDesktopDialog(QWidget *context, DesktopDialog *dialog)
{
    if (!context) {
        delete dialog;
        return nothing();
    }
    auto *overlay = new ui::ModalOverlay(context);
    overlay->setPanel(dialog);
    return overlay->result();
}
