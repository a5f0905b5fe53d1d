/*
 * Shows a rounded dialog over a page and hands back the answer given by its buttons. The dialog
 * stacks a title, a scrolling body and a row of actions; `showAlertDialog` makes it the panel of
 * an overlay and returns that overlay's task. A button's handler calls `close`, which finds the
 * overlay from the widget and finishes it with a value. The confirm and message helpers build a
 * dialog from plain text and await that task.
 */
#include "widgets/alert_dialog.h"

#include "platform/ui/modal_overlay.h"
#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"
#include "theme/page_colors.h"
#include "widgets/styled_buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal kCornerRadius = 20;
constexpr int kPadding = 24;

// A task with an empty answer, for when there is no page to show the dialog over.
QCoro::Task<std::optional<QVariant>> nothing()
{
    co_return std::nullopt;
}

} // namespace

// `contentWidth` leaves out the padding: 300 makes the dialog 300 + 2 * 24 = 348 wide. The action
// row is built on `m_actions`, so the class has to declare that member first.
AlertDialog::AlertDialog(const QString &title, QWidget *content, int contentWidth, QWidget *parent)
    : QWidget(parent), m_title(ui::plainLabel(QStringLiteral("alertDialogTitle"), AppFonts::text(20, QFont::DemiBold),
                                              PageColors::kText, this)),
      m_scroll(new QScrollArea(this)), m_body(new QWidget), m_content(content), m_actions(new QWidget(this)),
      m_actionRow(new QHBoxLayout(m_actions)), m_width(contentWidth + 2 * kPadding)
{
    setObjectName(QStringLiteral("alertDialog"));
    m_title->setText(title);
    m_title->setWordWrap(true);
    m_title->setVisible(!title.isEmpty());

    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    if (content)
        bodyLayout->addWidget(content);
    m_body->setObjectName(QStringLiteral("alertDialogBody"));
    // A change in the body's layout stops at the scroll area, so the dialog watches for it to
    // update its own size.
    m_body->installEventFilter(this);
    m_scroll->setObjectName(QStringLiteral("alertDialogScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_body);
    m_scroll->viewport()->setAutoFillBackground(false);
    // setWidget turns the background fill on, so this has to come after it; otherwise the body
    // would cover the painted panel.
    m_body->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#alertDialogScroll, #alertDialogScroll > QWidget, "
                                           "#alertDialogBody { background: transparent; }"));

    m_actions->setObjectName(QStringLiteral("alertDialogActions"));
    m_actionRow->setContentsMargins(0, 0, 0, 0);
    m_actionRow->setSpacing(8);
    // The stretch comes before the buttons added later and pushes them to the end of the row.
    m_actionRow->addStretch(1);
    // Hidden until the first action arrives, so that an empty row takes neither height nor
    // spacing.
    m_actions->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, 20);
    layout->setSpacing(16);
    layout->addWidget(m_title);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_actions);
}

void AlertDialog::addAction(QPushButton *action)
{
    action->setParent(m_actions);
    // One height for every action, whatever the script of its text.
    action->setFixedHeight(40);
    m_actionRow->addWidget(action);
    m_actions->show();
    updateGeometry();
}

// Repeats the constructor's margins of 24 and 20 and its spacing of 16, and has to change with
// them. Parts of 24, 100 and 40 give 44 + 164 + 2 * 16 = 240.
int AlertDialog::preferredHeight() const
{
    const int inner = m_width - 2 * kPadding;
    int height = kPadding + 20;
    int parts = 0;
    // Measures the body, not the scroll area around it, to get the full height of the content.
    for (const QWidget *part : std::initializer_list<const QWidget *>{m_title, m_body, m_actions}) {
        // isHidden tells an explicitly hidden part even before the dialog is on screen, when
        // isVisible would be false for a shown part too.
        if (part->isHidden())
            continue;
        height += part->hasHeightForWidth() ? part->heightForWidth(inner) : part->sizeHint().height();
        ++parts;
    }
    return height + 16 * qMax(0, parts - 1);
}

QSize AlertDialog::sizeHint() const
{
    const QWidget *host = parentWidget();
    // The height is capped at a share of the parent's; content beyond that scrolls. Without a
    // parent the full height stands.
    const int limit = host ? int(std::floor(host->height() * kMaxHeightShare)) : preferredHeight();
    return {m_width, qMin(preferredHeight(), limit)};
}

// Does nothing when no overlay is found for `widget`.
void AlertDialog::close(QWidget *widget, std::optional<QVariant> value)
{
    if (ui::ModalOverlay *overlay = ui::ModalOverlay::of(widget))
        overlay->finish(std::move(value));
}

bool AlertDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // The event is only observed and still goes on to the body.
    return QWidget::eventFilter(watched, event);
}

void AlertDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, Qt::white);
}

QCoro::Task<std::optional<QVariant>> showAlertDialog(QWidget *context, AlertDialog *dialog)
{
    // Takes the dialog over in both cases. Without a context it is deleted here, so callers must
    // not touch it after this call.
    if (!context) {
        delete dialog;
        return nothing();
    }
    auto *overlay = new ui::ModalOverlay(context);
    overlay->setPanel(dialog);
    return overlay->result();
}

namespace {

// A dialog named `name` that shows `text`, for the caller to add its actions.
AlertDialog *textDialog(const QString &title, const QString &text, const QString &name)
{
    auto *message = ui::plainLabel(name + QStringLiteral("Text"), AppFonts::text(14), PageColors::kGrey, nullptr);
    message->setText(text);
    message->setWordWrap(true);
    auto *dialog = new AlertDialog(title, message);
    dialog->setObjectName(name);
    return dialog;
}

} // namespace

// The texts are taken by value because a coroutine keeps its parameters while suspended, when a
// reference could outlive the caller's string.
QCoro::Task<bool> showConfirmDialog(QWidget *context, QString title, QString text, QString cancelText,
                                    QString confirmText, bool destructive, QString name)
{
    AlertDialog *dialog = textDialog(title, text, name);
    QPushButton *cancel = textButton(name + QStringLiteral("Cancel"), PageColors::kAccent, dialog);
    cancel->setText(cancelText);
    QPushButton *confirm =
        filledButton(name + QStringLiteral("Confirm"), destructive ? PageColors::kRed : PageColors::kAccent, dialog);
    confirm->setText(confirmText);
    dialog->addAction(cancel);
    dialog->addAction(confirm);
    // With the dialog as context object, the connection ends when the dialog is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { AlertDialog::close(dialog, false); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { AlertDialog::close(dialog, true); });
    auto showing = showAlertDialog(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(showing);
    // An overlay that ends without a value counts as a refusal, just like the cancel button.
    co_return answer && answer->toBool();
}

QCoro::Task<void> showMessageDialog(QWidget *context, QString title, QString text, QString closeText, QString name)
{
    AlertDialog *dialog = textDialog(title, text, name);
    QPushButton *close = filledButton(name + QStringLiteral("Close"), PageColors::kAccent, dialog);
    close->setText(closeText);
    dialog->addAction(close);
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { AlertDialog::close(dialog); });
    auto showing = showAlertDialog(context, dialog);
    // Waits only for the dialog to end; how it was closed makes no difference.
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
}
