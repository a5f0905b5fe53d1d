#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// A question with two answers: true only for `confirmText`; `cancelText`, the close button, a
// click outside and Escape give false. The confirm button is red when `destructive`, else the
// accent green. The dialog is named `name`, its text "<name>Text", its buttons "<name>Cancel" and
// "<name>Confirm".
QCoro::Task<bool> showConfirmDialog(QWidget *context, QString title, QString text, QString cancelText,
                                    QString confirmText, bool destructive,
                                    QString name = QStringLiteral("confirmDialog"));

// A message with one button reading `closeText`; completes when it closes, by that button, the
// close button, a click outside or Escape. The dialog is named `name`, its text "<name>Text", its
// button "<name>Close".
QCoro::Task<void> showMessageDialog(QWidget *context, QString title, QString text, QString closeText,
                                    QString name = QStringLiteral("messageDialog"));
