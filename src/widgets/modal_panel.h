#pragma once

#include <QCoro/QCoroTask>
#include <QVariant>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A plain modal dialog: a white rounded panel with a title row, a scrolling body and a row of
// actions at the bottom, at most 85 % of the window's height. A click outside closes it.
class ModalPanel : public QWidget
{
    Q_OBJECT
public:
    ModalPanel(QWidget *body, int width, QWidget *parent = nullptr);

    QHBoxLayout *titleRow() const { return m_titleRow; }
    QHBoxLayout *actionRow() const { return m_actionRow; }
    // A bold title at the start of the title row; returns it.
    QLabel *addTitle(const QString &objectName);
    QWidget *body() const { return m_body; }

    QSize sizeHint() const override;

    // Closes the dialog that holds `widget`; the awaiting caller gets `value`.
    static void close(QWidget *widget, std::optional<QVariant> value = std::nullopt);
    // Whether `widget` is still inside an open dialog.
    static bool isOpen(const QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int preferredHeight() const;

    QWidget *m_body;
    QScrollArea *m_scroll;
    QWidget *m_scrolled;
    QHBoxLayout *m_titleRow;
    QHBoxLayout *m_actionRow;
    int m_width;
};

// Shows `panel` over the window of `context` and completes when it closes: with the value it
// was closed with, or with nothing after a click outside, Escape, or the window going away.
QCoro::Task<std::optional<QVariant>> showModalPanel(QWidget *context, ModalPanel *panel);
