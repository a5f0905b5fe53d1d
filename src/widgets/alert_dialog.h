#pragma once

#include <QCoro/QCoroTask>
#include <QRgb>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// The standard modal dialog of the pages, for confirmations and small forms: a rounded panel
// with an optional title, the content in a scrolling body and a row of actions at its end.
// A click outside it, or Escape, closes it without a value.
class AlertDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultContentWidth = 340;
    static constexpr double kMaxHeightShare = 0.85;

    // An empty title shows no title line.
    AlertDialog(const QString &title, QWidget *content, int contentWidth = kDefaultContentWidth,
                QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QLabel *title() const { return m_title; }
    // Actions line up at the end of the bottom row in the order they are added.
    void addAction(QPushButton *action);

    QSize sizeHint() const override;

    // Closes the dialog that holds `widget`; the awaiting caller gets `value`.
    static void close(QWidget *widget, std::optional<QVariant> value = std::nullopt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int preferredHeight() const;

    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_body;
    QWidget *m_content;
    QWidget *m_actions;
    QHBoxLayout *m_actionRow;
    int m_width;
};

// Shows `dialog` over the window of `context` and completes when it closes, with the value it
// was closed with or nothing.
QCoro::Task<std::optional<QVariant>> showAlertDialog(QWidget *context, AlertDialog *dialog);

// A question with two answers: true only for `confirmText`; `cancelText`, a click outside and
// Escape give false. The confirm button is red when `destructive`, else the accent green. The
// dialog is named `name`, its text "<name>Text", its buttons "<name>Cancel" and "<name>Confirm".
QCoro::Task<bool> showConfirmDialog(QWidget *context, QString title, QString text, QString cancelText,
                                    QString confirmText, bool destructive,
                                    QString name = QStringLiteral("confirmDialog"));

// A message with one button reading `closeText`; completes when it closes, by that button, a
// click outside or Escape. The dialog is named `name`, its text "<name>Text", its button
// "<name>Close".
QCoro::Task<void> showMessageDialog(QWidget *context, QString title, QString text, QString closeText,
                                    QString name = QStringLiteral("messageDialog"));
