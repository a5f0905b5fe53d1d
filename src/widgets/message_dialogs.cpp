/*
 * Two coroutines that build a narrow dialog around a wrapped text, add buttons that close it, and
 * suspend until it has closed. textDialog makes the part they share. The confirm dialog reduces
 * the optional answer to a bool, while the message dialog drops it.
 */
#include "widgets/message_dialogs.h"

#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"
#include "theme/page_colors.h"
#include "widgets/desktop_dialog.h"
#include "widgets/styled_buttons.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A dialog named `name` that shows `text`, for the caller to add its actions.
DesktopDialog *textDialog(const QString &title, const QString &text, const QString &name)
{
    // Made without a parent, as it is handed to the dialog below as its body.
    auto *message = ui::plainLabel(name + QStringLiteral("Text"), AppFonts::text(14), PageColors::kGrey, nullptr);
    message->setText(text);
    message->setWordWrap(true);
    auto *dialog = new DesktopDialog(title, message, DesktopDialog::kNarrowWidth);
    dialog->setObjectName(name);
    // The title's object name is the same for every dialog built here, unlike the names derived
    // from `name`.
    dialog->titleLabel()->setObjectName(QStringLiteral("alertDialogTitle"));
    return dialog;
}

} // namespace

QCoro::Task<bool> showConfirmDialog(QWidget *context, QString title, QString text, QString cancelText,
                                    QString confirmText, bool destructive, QString name)
{
    DesktopDialog *dialog = textDialog(title, text, name);
    QPushButton *cancel = textButton(name + QStringLiteral("Cancel"), PageColors::kAccent, dialog);
    cancel->setText(cancelText);
    QPushButton *confirm =
        filledButton(name + QStringLiteral("Confirm"), destructive ? PageColors::kRed : PageColors::kAccent, dialog);
    confirm->setText(confirmText);
    dialog->addAction(cancel);
    dialog->addAction(confirm);
    // Having the dialog as context ends the connection with it, so the captured pointer is not
    // used after the dialog is gone.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { DesktopDialog::close(dialog, false); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { DesktopDialog::close(dialog, true); });
    auto showing = showDesktopDialog(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(showing);
    // A dialog closed without a value leaves `answer` empty, which counts as false just like the
    // cancel button's stored false.
    co_return answer && answer->toBool();
}

QCoro::Task<void> showMessageDialog(QWidget *context, QString title, QString text, QString closeText, QString name)
{
    DesktopDialog *dialog = textDialog(title, text, name);
    QPushButton *close = filledButton(name + QStringLiteral("Close"), PageColors::kAccent, dialog);
    close->setText(closeText);
    dialog->addAction(close);
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { DesktopDialog::close(dialog); });
    auto showing = showDesktopDialog(context, dialog);
    // The await matters only for its timing: the task completes once the dialog has closed.
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
}
