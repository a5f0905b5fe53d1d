#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// How the answering button of a question looks.
enum class ConfirmStyle {
    Destructive, // red bold text, as "Supprimer"
    Positive, // filled green, as "Activer"
};

// A question in the shared dialog frame with "Annuler" and one answering button. Completes with
// true only when the owner chose the answering button; "Annuler", the close button, a click
// outside and Escape all give false.
QCoro::Task<bool> showConfirmDialog(QWidget *context, QString title, QString message, QString confirmText,
                                    ConfirmStyle style = ConfirmStyle::Destructive);

// A message in the shared dialog frame with one "OK" button; completes when it closes.
QCoro::Task<void> showAlertDialog(QWidget *context, QString title, QString message);
