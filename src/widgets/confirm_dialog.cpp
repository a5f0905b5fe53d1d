/*
 * Builds a question or a message as dialog content and waits for the owner's answer. Both
 * coroutines get a text and an empty button row from messageContent, add their buttons, and hand
 * the content to showDesktopDialog. The buttons do not resume the coroutine themselves: they close
 * the dialog around the content, and the value given there comes back through the awaited result.
 */
#include "widgets/confirm_dialog.h"

#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 440;
constexpr QRgb kRed = 0xFFDC2626;

// Returns content without a parent, which the dialog then takes over. `actions` is an output: a
// row already inside the content's layout, with a leading stretch that pushes the buttons added
// later to its end.
QWidget *messageContent(const QString &name, const QString &message, QHBoxLayout **actions)
{
    auto *content = new QWidget;
    content->setObjectName(name);
    auto *text = new QLabel(message);
    text->setObjectName(QStringLiteral("confirmMessage"));
    // Titles, names or other text put into the message show as typed, even when they look like
    // markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(AppFonts::text(15));
    text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    *actions = new QHBoxLayout;
    (*actions)->addStretch(1);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(text);
    layout->addLayout(*actions);
    return content;
}

} // namespace

QCoro::Task<bool> showConfirmDialog(QWidget *context, QString title, QString message, QString confirmText,
                                    ConfirmStyle style)
{
    QHBoxLayout *actions = nullptr;
    QWidget *content = messageContent(QStringLiteral("confirmDialog"), message, &actions);

    auto *cancel = new QPushButton(translate("common_cancel", QStringLiteral("Annuler")));
    cancel->setObjectName(QStringLiteral("confirmCancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *confirm = new QPushButton(confirmText);
    confirm->setObjectName(QStringLiteral("confirmAcceptButton"));
    if (style == ConfirmStyle::Destructive) {
        confirm->setProperty("variant", QStringLiteral("text"));
        // name() leaves the alpha out, so 0xFFDC2626 becomes "#dc2626", a form the style sheet
        // accepts.
        confirm->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; font-weight: 700; }").arg(QColor::fromRgba(kRed).name()));
    }
    // Closing without a value gives the awaiting coroutine nothing, which counts as a refusal.
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { DesktopDialog::close(content); });
    QObject::connect(confirm, &QPushButton::clicked, content,
                     [content] { DesktopDialog::close(content, QVariant(true)); });
    actions->addWidget(cancel);
    actions->addWidget(confirm);

    // The content and its buttons belong to the dialog from here on and are not touched after the
    // wait. Without a context the content is deleted at once and the answer is empty, so the
    // question gives false.
    const std::optional<QVariant> answer = co_await showDesktopDialog(context, title, content, kWidth);
    co_return answer && answer->toBool();
}

QCoro::Task<void> showAlertDialog(QWidget *context, QString title, QString message)
{
    QHBoxLayout *actions = nullptr;
    QWidget *content = messageContent(QStringLiteral("alertDialog"), message, &actions);
    auto *ok = new QPushButton(translate("common_ok", QStringLiteral("OK")));
    ok->setObjectName(QStringLiteral("alertOkButton"));
    ok->setProperty("variant", QStringLiteral("text"));
    QObject::connect(ok, &QPushButton::clicked, content, [content] { DesktopDialog::close(content); });
    actions->addWidget(ok);
    const std::optional<QVariant> closed = co_await showDesktopDialog(context, title, content, kWidth);
    Q_UNUSED(closed);
}
