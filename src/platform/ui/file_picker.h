#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

// The system's open-file dialog for one image file (*.bmp, *.gif, *.jpeg, *.jpg, *.png), shown
// without a nested event loop. Nothing when the owner cancels or no file comes back.
QCoro::Task<std::optional<QString>> pickImageFile(QWidget *parent);

// Replaces the dialog, for tests; an empty function brings the dialog back.
void setImageFilePicker(std::function<std::optional<QString>()> picker);

} // namespace ui
