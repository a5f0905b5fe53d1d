#pragma once

#include <QObject>
#include <QVariant>

namespace ui {

// Lives in the awaiting coroutine's frame, so the overlay's end reaches it even when the overlay
// itself is being destroyed.
class ModalCompletion : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void completed(bool hasValue, const QVariant &value);
};

} // namespace ui
