#pragma once

#include "platform/ui/transient_message.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

// The message shown at the bottom of the window, if any.
inline ui::TransientMessage *shownMessage(const QWidget *window)
{
    for (auto *message : window->findChildren<ui::TransientMessage *>()) {
        if (message->isVisible())
            return message;
    }
    return nullptr;
}

// Empty when no message is visible, and also when a visible one has no text.
inline QString shownMessageText(const QWidget *window)
{
    const ui::TransientMessage *message = shownMessage(window);
    return message ? message->text() : QString();
}

inline bool shown(const QWidget *root, const QString &name)
{
    const auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisible();
}

inline QString labelText(const QWidget *root, const QString &name)
{
    const auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}
