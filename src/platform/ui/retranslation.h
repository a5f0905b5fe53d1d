#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QApplication;
class QWidget;

namespace ui {

Qt::LayoutDirection layoutDirectionForLanguage(const QString &languageCode);

// Sets the application's direction and has every live widget show its texts again, in place:
// pages are kept, not rebuilt. The translation table must already be the new one.
void applyLanguage(QApplication *application, Qt::LayoutDirection direction);

// Runs `apply` now and again after each language change, for as long as `widget` lives.
void retranslateWith(QWidget *widget, std::function<void()> apply);

} // namespace ui
