/*
 * Asks for an image file as a coroutine: a replacement function, when set, answers at once,
 * otherwise a window-modal dialog opens and the coroutine waits for its finished signal.
 * Cancelling, an empty selection and a dialog destroyed meanwhile give nullopt.
 */
#include "platform/ui/file_picker.h"

#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace ui {

namespace {

std::function<std::optional<QString>()> &picker()
{
    // A function-local static, so it exists from its first use, whichever caller comes first.
    static std::function<std::optional<QString>()> replacement;
    return replacement;
}

} // namespace

void setImageFilePicker(std::function<std::optional<QString>()> replacement)
{
    picker() = std::move(replacement);
}

QCoro::Task<std::optional<QString>> pickImageFile(QWidget *parent)
{
    if (picker())
        co_return picker()();
    // The parent may delete the dialog while the coroutine is suspended; the QPointer then turns
    // null and is tested before use.
    QPointer<QFileDialog> dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("imageFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

} // namespace ui
