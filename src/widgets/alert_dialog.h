#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The pages' standard modal dialog for questions and short lists: a rounded panel with the
// title in a larger type, the content, and the actions at the end of a bottom row. A click
// outside it, or Escape, closes it without a value.
class AlertDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTextWidth = 400;
    static constexpr double kMaxHeightShare = 0.85;

    AlertDialog(const QString &title, QWidget *content, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QWidget *content() const { return m_content; }
    // Actions line up at the end of the bottom row in the order they are added.
    void addAction(QPushButton *action);

    QSize sizeHint() const override;

    // Closes the dialog that holds `widget`; the awaiting caller gets `value`.
    static void close(QWidget *widget, std::optional<QVariant> value = std::nullopt);
    using QWidget::close;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QWidget *m_content;
    QHBoxLayout *m_actions;
};

// Shows `dialog` over the window of `context`; completes when it closes, with the value it was
// closed with, or nothing.
QCoro::Task<std::optional<QVariant>> showAlertDialog(QWidget *context, AlertDialog *dialog);

// A question with a text button that answers no and a filled one that answers yes, red when
// `destructive`. True only for the yes button; a click outside and Escape answer no.
// The buttons are named "<name>Cancel" and "<name>Confirm", the dialog `name`.
QCoro::Task<bool> showConfirmDialog(QWidget *context, QString name, QString title, QString text, QString cancelText,
                                    QString confirmText, bool destructive);
