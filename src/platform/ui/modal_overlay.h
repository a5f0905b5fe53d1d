#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace ui {

class ModalCompletion;

// An in-window modal layer: a dimmed barrier over the window's area with one panel centred on
// it. A click on the barrier or Escape finishes it with nothing. It lives in the window, not in
// a top-level dialog, so its result is awaited without a nested event loop.
class ModalOverlay : public QWidget
{
    Q_OBJECT
public:
    // Shown at once over the window of `context`, above what is already there.
    explicit ModalOverlay(QWidget *context);
    ~ModalOverlay() override;

    // Takes ownership. The panel's sizeHint() gives its size, bounded by the overlay.
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }

    // Off: a click on the barrier and Escape leave the overlay open; only finish() ends it.
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isDismissible() const { return m_dismissible; }

    // The first call wins; the overlay then goes away with its panel.
    void finish(std::optional<QVariant> value = std::nullopt);
    bool isFinished() const { return m_finished; }

    // Completes once the overlay finished, with its value, or was destroyed (with nothing).
    // The awaiting coroutine resumes from the event loop, never inside a destructor. Once only.
    QCoro::Task<std::optional<QVariant>> result();

    // The overlay that holds `widget`, if any.
    static ModalOverlay *of(const QWidget *widget);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layoutPanel();
    bool isOnBarrier(const QPoint &position) const;
    void complete(bool hasValue, const QVariant &value);

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_previousFocus;
    QPointer<ModalCompletion> m_completion;
    std::optional<QVariant> m_value;
    bool m_finished = false;
    bool m_pressOnBarrier = false;
    bool m_dismissible = true;
};

} // namespace ui
