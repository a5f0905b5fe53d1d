/*
 * Carries a language change to live widgets through Qt's LanguageChange event. applyLanguage()
 * sends it to each window, and a filter left on a widget by retranslateWith() answers it by
 * running that widget's callback. Delivery is synchronous, so these callbacks have run when
 * applyLanguage() returns.
 */
#include "platform/ui/retranslation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

class Retranslator : public QObject
{
public:
    Retranslator(QWidget *widget, std::function<void()> apply) : QObject(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::LanguageChange && m_apply)
            m_apply();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};

} // namespace

Qt::LayoutDirection layoutDirectionForLanguage(const QString &languageCode)
{
    // Only the part before the first underscore or hyphen counts, in any case: "ar_EG" and "AR-sa"
    // both give "ar", while an empty code reads left to right.
    return languageCode.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower() == QLatin1String("ar")
        ? Qt::RightToLeft
        : Qt::LeftToRight;
}

void applyLanguage(QApplication *application, Qt::LayoutDirection direction)
{
    if (!application)
        return;
    // Set before the events go out, so that callbacks already see the new direction.
    application->setLayoutDirection(direction);
    // A widget passes the event on to its children; a handler may add or remove widgets, so
    // the windows are collected first and checked before each delivery.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : windows) {
        if (window) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &change);
        }
    }
}

void retranslateWith(QWidget *widget, std::function<void()> apply)
{
    if (!widget || !apply)
        return;
    apply();
    // The widget owns the filter as its child, which ends the callback with it. The move must come
    // after the first call, as it empties `apply`.
    new Retranslator(widget, std::move(apply));
}

} // namespace ui
