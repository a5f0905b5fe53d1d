#include "app.h"

#include <QGuiApplication>
#include <QCursor>
#include <QMainWindow>
#include <QScreen>

App::App() = default;
App::~App() = default;

void App::start()
{
    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(QStringLiteral("Velora Desktop"));
    m_window->setMinimumSize(1024, 700);
    m_window->resize(1280, 800);
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
