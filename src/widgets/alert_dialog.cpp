#include "widgets/alert_dialog.h"

#include "platform/ui/modal_overlay.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal kCornerRadius = 24;
constexpr int kMargin = 24;

} // namespace

AlertDialog::AlertDialog(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_content(content), m_actions(new QHBoxLayout)
{
    setObjectName(QStringLiteral("alertDialog"));
    m_title->setObjectName(QStringLiteral("alertDialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(AppFonts::text(22, QFont::Normal));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, AppTheme::scheme().onSurface);
    m_title->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(16);
    layout->addWidget(m_title);
    if (content)
        layout->addWidget(content, 1);
    m_actions->setSpacing(8);
    m_actions->addStretch(1);
    layout->addSpacing(4);
    layout->addLayout(m_actions);
}

void AlertDialog::addAction(QPushButton *action)
{
    action->setParent(this);
    m_actions->addWidget(action);
}

QSize AlertDialog::sizeHint() const
{
    const int contentWidth = m_content ? qMax(m_content->sizeHint().width(), m_content->minimumWidth()) : kTextWidth;
    const int width = contentWidth + 2 * kMargin;
    const int preferred =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
    const QWidget *host = parentWidget();
    const int limit = host ? int(std::floor(host->height() * kMaxHeightShare)) : preferred;
    return {width, qMin(preferred, limit)};
}

void AlertDialog::close(QWidget *widget, std::optional<QVariant> value)
{
    if (ui::ModalOverlay *overlay = ui::ModalOverlay::of(widget))
        overlay->finish(std::move(value));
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
    if (!context) {
        delete dialog;
        co_return std::nullopt;
    }
    auto *overlay = new ui::ModalOverlay(context);
    overlay->setPanel(dialog);
    const std::optional<QVariant> value = co_await overlay->result();
    co_return value;
}

QCoro::Task<bool> showConfirmDialog(QWidget *context, QString name, QString title, QString text, QString cancelText,
                                    QString confirmText, bool destructive)
{
    auto *message = new QLabel(text);
    message->setObjectName(name + QStringLiteral("Text"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(AppFonts::text(15));
    message->setFixedWidth(AlertDialog::kTextWidth);
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, AppTheme::scheme().onSurfaceVariant);
    message->setPalette(palette);

    auto *dialog = new AlertDialog(title, message);
    dialog->setObjectName(name);
    auto *cancel = new QPushButton(cancelText);
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *confirm = new QPushButton(confirmText);
    confirm->setObjectName(name + QStringLiteral("Confirm"));
    if (destructive) {
        const QColor red = AppTheme::scheme().error;
        confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                              "QPushButton:hover { background: %2; }")
                                   .arg(red.name(), red.lighter(112).name()));
    }
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { AlertDialog::close(dialog, false); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { AlertDialog::close(dialog, true); });
    dialog->addAction(cancel);
    dialog->addAction(confirm);

    QCoro::Task<std::optional<QVariant>> asking = showAlertDialog(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(asking);
    co_return answer && answer->toBool();
}
